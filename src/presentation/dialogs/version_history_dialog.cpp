/*
 * Shows a prompt's versions as a scrolling list of rows, or a centred message when there are none.
 * The dialog owns the history it reads, and its changed signal leads to rebuild(), which replaces
 * the whole list instead of patching it. Rows are built from the versions in the order the history
 * gives them. Each row asks the dialog's two static helpers how to word the reason and whether to
 * add a copy button.
 */
#include "presentation/dialogs/version_history_dialog.h"

#include "application/workspace/task_actions/prompt_version_history.h"
#include "core/utils/time_utils.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_surface_painter.h"
#include "presentation/appearance/palette_style_sheet.h"
#include "presentation/toast/show_app_toast.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory {
namespace {

// Two overlapping rounded sheets: the copy glyph, 16 px.
class CopyButton final : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const AppThemeData& theme = AppAppearance::themeOf(this);
        if (underMouse()) {
            AppSurfacePainter::paintSurface(painter, rect(), 6, theme.tokens.subtleSelectionSurface);
        }
        const QRectF box(QPointF(0, 0), QSizeF(16, 16));
        // Centres the 16 px box in the button. At 24 by 24, rect().center() is (11, 11) in whole
        // pixels and the box's centre is (8, 8), so the glyph moves by (3, 3) and spans 3 to 19.
        const QRectF glyph = box.translated(rect().center() - box.center());
        painter.setPen(QPen(theme.scheme.onSurfaceVariant, 1.4));
        painter.setBrush(Qt::NoBrush);
        // Both sheets are 9.5 px squares inside the 16 px box: this one runs from 5 to 14.5, the
        // next from 1.5 to 11. Neither is filled, so both outlines show where they overlap.
        painter.drawRoundedRect(glyph.adjusted(5, 5, -1.5, -1.5), 2, 2);
        painter.drawRoundedRect(glyph.adjusted(1.5, 1.5, -5, -5), 2, 2);
    }
};

// A QLabel guesses the format by default; forcing plain text makes a version that contains markup
// appear exactly as it was saved.
QLabel* plainLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QWidget* versionRow(const DialogVersion& version)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("versionHistoryRow-%1").arg(version.versionNumber));
    const AppThemeData& theme = AppAppearance::themeOf(row);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(6);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);

    auto* badge = plainLabel(QStringLiteral("v%1").arg(version.versionNumber));
    badge->setObjectName(QStringLiteral("versionHistoryBadge-%1").arg(version.versionNumber));
    PaletteStyleSheet::apply(
        badge, QStringLiteral("QLabel { background: palette(alternate-base); border-radius: 9px; padding: 4px 7px; }"));
    header->addWidget(badge);

    auto* reason = plainLabel(VersionHistoryDialog::shownReason(version.reason));
    reason->setObjectName(QStringLiteral("versionHistoryReason-%1").arg(version.versionNumber));
    QPalette muted = reason->palette();
    muted.setColor(QPalette::WindowText, theme.scheme.onSurfaceVariant);
    reason->setPalette(muted);
    header->addWidget(reason);

    if (VersionHistoryDialog::offersCopy(version.reason)) {
        auto* copy = new CopyButton;
        copy->setObjectName(QStringLiteral("versionHistoryCopyButton-%1").arg(version.versionNumber));
        copy->setToolTip(QStringLiteral("Copy version text"));
        copy->setAccessibleName(QStringLiteral("Copy version text"));
        copy->setFixedSize(24, 24);
        copy->setCursor(Qt::PointingHandCursor);
        copy->setAutoRaise(true);
        // The text is captured by value because the button lives on after the `version` reference
        // may have gone with a changed history. The button is also the connection's context, so
        // the handler ends with it.
        QObject::connect(copy, &QToolButton::clicked, copy, [copy, content = version.content] {
            QGuiApplication::clipboard()->setText(content);
            showAppToast(copy, QStringLiteral("Version text copied."), AppToastTone::success);
        });
        header->addWidget(copy);
    }
    // The stretch takes the spare width, which keeps the time at the right edge whether or not a
    // copy button was added.
    header->addStretch(1);
    auto* time = plainLabel(time_utils::formatTimestamp(version.createdAt));
    time->setPalette(muted);
    QFont small = time->font();
    small.setPixelSize(11);
    time->setFont(small);
    header->addWidget(time);
    column->addLayout(header);

    auto* content = plainLabel(version.content);
    content->setObjectName(QStringLiteral("versionHistoryContent-%1").arg(version.versionNumber));
    content->setWordWrap(true);
    content->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    content->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(content);
    return row;
}

} // namespace

VersionHistoryDialog::VersionHistoryDialog(std::unique_ptr<PromptVersionHistory> history, QWidget* parent)
    : AppDialog(QStringLiteral("Version history"), parent)
    , history_(std::move(history))
    , stack_(new QStackedLayout)
    , scroll_(new QScrollArea)
{
    setObjectName(QStringLiteral("versionHistoryDialog"));
    resize(560, 480);
    auto* empty = plainLabel(QStringLiteral("No saved versions yet."));
    empty->setObjectName(QStringLiteral("versionHistoryEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    scroll_->setObjectName(QStringLiteral("versionHistoryList"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The order fixes the indices that rebuild() switches between: 0 is the empty message, 1 the
    // list.
    stack_->addWidget(empty);
    stack_->addWidget(scroll_);
    contentLayout()->addLayout(stack_, 1);

    QPushButton* close = addPlainButton(QStringLiteral("Close"), QStringLiteral("versionHistoryCloseButton"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(history_.get(), &PromptVersionHistory::changed, this, &VersionHistoryDialog::rebuild);
    // The signal only reports later changes, so the first fill is made here, after the stack has
    // both its pages.
    rebuild();
}

// Defined here, where PromptVersionHistory is a complete type; the header only declares it, and
// the unique_ptr needs the full type to delete it.
VersionHistoryDialog::~VersionHistoryDialog() = default;

bool VersionHistoryDialog::offersCopy(const QString& reason)
{
    // The constant is upper case, so only the argument is converted: "manual_save_version"
    // matches, while a reason with anything before or after it does not.
    return reason.toUpper() == manualSaveReason;
}

QString VersionHistoryDialog::shownReason(const QString& reason)
{
    // replace() works in place, hence the copy. "MANUAL_SAVE_VERSION" becomes "MANUAL SAVE
    // VERSION"; the letter case stays.
    return QString(reason).replace(QLatin1Char('_'), QLatin1Char(' '));
}

void VersionHistoryDialog::rebuild()
{
    const std::optional<std::vector<DialogVersion>>& versions = history_->versions();
    // A history without a value and one with an empty list both show the message. A list built
    // earlier stays in the hidden scroll area until the next build replaces it.
    if (!versions || versions->empty()) {
        stack_->setCurrentIndex(0);
        return;
    }
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 12, 0);
    column->setSpacing(0);
    for (std::size_t index = 0; index < versions->size(); ++index) {
        // Dividers stand only between rows: three versions get two.
        if (index > 0) {
            auto* divider = new QFrame;
            divider->setFrameShape(QFrame::HLine);
            divider->setFixedHeight(1);
            column->addWidget(divider);
        }
        column->addWidget(versionRow((*versions)[index]));
    }
    // The scroll area stretches the list to its own height, so without this a few short rows would
    // spread out instead of staying at the top.
    column->addStretch(1);
    // The previous list goes with setWidget.
    scroll_->setWidget(list);
    stack_->setCurrentIndex(1);
}

} // namespace quillory
