#include "presentation/workspace/sidebar/sidebar_task_list_empty_state.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quillory {
namespace {

// Two speech bubbles, or a funnel with a stroke through it when a filter hides the tasks.
class EmptyStateIcon final : public QWidget {
public:
    explicit EmptyStateIcon(const bool& filtered, QWidget* parent = nullptr)
        : QWidget(parent)
        , filtered_(filtered)
    {
        setFixedSize(24, 24);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(
            QPen(palette().color(QPalette::PlaceholderText), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        if (filtered_) {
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
        } else {
            painter.drawRoundedRect(QRectF(3, 4, 13, 10), 3, 3);
            painter.drawRoundedRect(QRectF(8, 10, 13, 10), 3, 3);
        }
    }

private:
    const bool& filtered_;
};

} // namespace

SidebarTaskListEmptyState::SidebarTaskListEmptyState(QWidget* parent)
    : QWidget(parent)
    , icon_(new EmptyStateIcon(filteredOut_))
    , title_(new QLabel)
    , hint_(new QLabel)
{
    setObjectName(QStringLiteral("workspaceSidebarEmptyState"));
    title_->setObjectName(QStringLiteral("workspaceSidebarEmptyStateTitle"));
    hint_->setObjectName(QStringLiteral("workspaceSidebarEmptyStateHint"));
    for (QLabel* label : {title_, hint_}) {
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
    QPalette hintPalette = hint_->palette();
    hintPalette.setColor(QPalette::WindowText, hintPalette.color(QPalette::PlaceholderText));
    hint_->setPalette(hintPalette);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(0);
    layout->addStretch();
    layout->addWidget(icon_, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(title_);
    layout->addSpacing(4);
    layout->addWidget(hint_);
    layout->addStretch();
    showNoTasks();
}

void SidebarTaskListEmptyState::showNoTasks()
{
    filteredOut_ = false;
    title_->setText(QStringLiteral("No tasks yet"));
    hint_->setText(QStringLiteral("Start a compact workspace and Quillory will keep every draft in SQLite."));
    icon_->update();
}

void SidebarTaskListEmptyState::showFilteredOut(const std::optional<QString>& filteredStatus)
{
    filteredOut_ = true;
    title_->setText(filteredStatus ? QStringLiteral("No ") + *filteredStatus + QStringLiteral(" tasks")
                                   : QStringLiteral("No tasks match the selected statuses"));
    hint_->setText(QStringLiteral("Show all statuses to reveal the rest of the list."));
    icon_->update();
}

QString SidebarTaskListEmptyState::title() const
{
    return title_->text();
}

QString SidebarTaskListEmptyState::hint() const
{
    return hint_->text();
}

} // namespace quillory
