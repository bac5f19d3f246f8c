/*
 * Fills the place of an empty task list with an icon, a title, a hint and, after a failed load, a
 * retry button. The three show methods only choose the wording; they all go through present(),
 * which changes the kind, the texts, the button and the icon together so that they cannot
 * disagree. The icon looks at the panel's own kind through a reference. The panel loads nothing
 * itself: a click on the button leaves it as the retryRequested signal.
 */
#include "presentation/workspace/sidebar/sidebar_task_list_empty_state.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory {
namespace {

// Two speech bubbles; a funnel with a stroke through it when a filter hides the tasks; a warning
// sign when the list could not be read.
class EmptyStateIcon final : public QWidget {
public:
    using Kind = SidebarTaskListEmptyState::Kind;

    explicit EmptyStateIcon(const Kind& kind, QWidget* parent = nullptr)
        : QWidget(parent)
        , kind_(kind)
    {
        // The shapes in paintEvent use fixed coordinates within a 24 by 24 square, so another size
        // would cut them off or leave them off centre.
        setFixedSize(24, 24);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The colour is read from the palette at each paint, so a theme change shows with the next
        // repaint. No brush is set, which keeps the shapes as outlines.
        painter.setPen(
            QPen(palette().color(QPalette::PlaceholderText), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        switch (kind_) {
        case Kind::filteredOut: {
            QPainterPath funnel;
            funnel.moveTo(4, 5);
            funnel.lineTo(20, 5);
            funnel.lineTo(14, 12);
            funnel.lineTo(14, 19);
            funnel.lineTo(10, 17);
            funnel.lineTo(10, 12);
            funnel.closeSubpath();
            painter.drawPath(funnel);
            painter.drawLine(QPointF(3, 3), QPointF(21, 21));
            break;
        }
        case Kind::loadFailed: {
            QPainterPath sign;
            sign.moveTo(12, 3.5);
            sign.lineTo(21.5, 20);
            sign.lineTo(2.5, 20);
            sign.closeSubpath();
            painter.drawPath(sign);
            painter.drawLine(QPointF(12, 9.5), QPointF(12, 14));
            // With the round cap a single point becomes a dot as wide as the pen, 1.8 px.
            painter.drawPoint(QPointF(12, 17));
            break;
        }
        case Kind::noTasks:
            painter.drawRoundedRect(QRectF(3, 4, 13, 10), 3, 3);
            painter.drawRoundedRect(QRectF(8, 10, 13, 10), 3, 3);
            break;
        }
    }

private:
    // Refers to the owner's field, so the owner changes it and calls update(). The referenced
    // value must live as long as the icon can be painted.
    const Kind& kind_;
};

} // namespace

// The child widgets start without a parent; the layout installed on this widget adopts each one as
// it is added.
SidebarTaskListEmptyState::SidebarTaskListEmptyState(QWidget* parent)
    : QWidget(parent)
    , icon_(new EmptyStateIcon(kind_))
    , title_(new QLabel)
    , hint_(new QLabel)
    , retry_(new QPushButton(QStringLiteral("Try again")))
{
    setObjectName(QStringLiteral("workspaceSidebarEmptyState"));
    title_->setObjectName(QStringLiteral("workspaceSidebarEmptyStateTitle"));
    hint_->setObjectName(QStringLiteral("workspaceSidebarEmptyStateHint"));
    for (QLabel* label : {title_, hint_}) {
        // Statuses and error reasons end up in these labels; plain text keeps any markup
        // characters in them from being read as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
    }
    QFont titleFont = font();
    titleFont.setPixelSize(14);
    titleFont.setWeight(QFont::Medium);
    title_->setFont(titleFont);
    QFont hintFont = font();
    hintFont.setPixelSize(12);
    hint_->setFont(hintFont);
    // A role, not a colour taken now: the theme may change while the hint shows.
    hint_->setForegroundRole(QPalette::PlaceholderText);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(0);
    // This stretch and the one after the button share the spare height, which keeps the block in
    // the middle.
    layout->addStretch();
    layout->addWidget(icon_, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(title_);
    layout->addSpacing(4);
    layout->addWidget(hint_);
    retry_->setObjectName(QStringLiteral("workspaceSidebarEmptyStateRetryButton"));
    retry_->setCursor(Qt::PointingHandCursor);
    layout->addSpacing(10);
    layout->addWidget(retry_, 0, Qt::AlignHCenter);
    layout->addStretch();
    connect(retry_, &QPushButton::clicked, this, &SidebarTaskListEmptyState::retryRequested);
    // Comes last because present() touches both labels, the button and the icon, which must exist
    // by then.
    showNoTasks();
}

// The only place that changes the kind after construction. The icon gets no notice of that, so it
// has to be asked to repaint, while the labels and the button refresh themselves.
void SidebarTaskListEmptyState::present(Kind kind, const QString& title, const QString& hint)
{
    kind_ = kind;
    title_->setText(title);
    hint_->setText(hint);
    retry_->setVisible(kind == Kind::loadFailed);
    icon_->update();
}

void SidebarTaskListEmptyState::showNoTasks()
{
    present(Kind::noTasks, QStringLiteral("No tasks yet"),
            QStringLiteral("Start a compact workspace and Quillory will keep every draft in SQLite."));
}

void SidebarTaskListEmptyState::showFilteredOut(const std::optional<QString>& filteredStatus)
{
    // The name goes in exactly as given: "Review" becomes "No Review tasks". Without a name the
    // title speaks of the selected statuses in general.
    present(Kind::filteredOut,
            filteredStatus ? QStringLiteral("No ") + *filteredStatus + QStringLiteral(" tasks")
                           : QStringLiteral("No tasks match the selected statuses"),
            QStringLiteral("Show all statuses to reveal the rest of the list."));
}

void SidebarTaskListEmptyState::showLoadFailed(const QString& reason)
{
    // Makes the reason a sentence of its own: " disk is full " becomes "disk is full." and one
    // that already ends in a full stop is kept. A blank reason adds neither a stop nor a space, so
    // the hint is just the fixed sentence.
    QString cause = reason.trimmed();
    if (!cause.isEmpty() && !cause.endsWith(QLatin1Char('.'))) {
        cause += QLatin1Char('.');
    }
    present(Kind::loadFailed, loadFailedTitle,
            cause + (cause.isEmpty() ? QString() : QStringLiteral(" ")) +
                QStringLiteral("Quillory keeps trying to read them."));
}

QString SidebarTaskListEmptyState::title() const
{
    // The label holds the only copy of the text, so this is what the user sees.
    return title_->text();
}

QString SidebarTaskListEmptyState::hint() const
{
    return hint_->text();
}

} // namespace quillory
