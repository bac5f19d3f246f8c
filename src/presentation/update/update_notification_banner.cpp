/*
 * Builds the update notice as two child widgets, a message part and a button part, and arranges
 * them in one of two forms. Each resize works out which form fits, and applyLayout() rebuilds the
 * layout only when that form changes, with wide_ remembering the current one. The button clicks
 * leave as signals; the banner itself neither opens a page nor postpones anything. The background
 * is painted here from the current theme.
 */
#include "presentation/update/update_notification_banner.h"

#include "presentation/appearance/app_appearance.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>

namespace quillory {
namespace {

constexpr int kBannerIconSize = 22;
constexpr int kBannerIconGap = 12;
constexpr int kRowGap = 12;
constexpr int kStackedGap = 8;
constexpr int kBannerButtonGap = 8;

} // namespace

// The parts come before the widgets parented to them, and members are initialised in the order the
// class declares them, so messagePart_ and buttonPart_ must stay declared ahead of message_ and
// openButton_.
UpdateNotificationBanner::UpdateNotificationBanner(QWidget* parent)
    : QWidget(parent)
    , messagePart_(new QWidget(this))
    , message_(new QLabel(messagePart_))
    , buttonPart_(new QWidget(this))
    , openButton_(new QPushButton(QStringLiteral("Open download page"), buttonPart_))
    , layout_(new QBoxLayout(QBoxLayout::TopToBottom, this))
{
    setObjectName(QStringLiteral("websiteUpdateNotice"));
    // The size hint caps the height, so the strip takes no spare height from what stands below it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    auto* icon = new QLabel(messagePart_);
    icon->setObjectName(QStringLiteral("websiteUpdateNoticeIcon"));
    icon->setAccessibleName(QStringLiteral("Update available"));
    icon->setPixmap(style()->standardIcon(QStyle::SP_ArrowDown).pixmap(kBannerIconSize, kBannerIconSize));
    icon->setFixedSize(kBannerIconSize, kBannerIconSize);
    // The version comes from the feed: shown as it is, never as markup.
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setObjectName(QStringLiteral("websiteUpdateNoticeMessage"));
    auto* messageRow = new QHBoxLayout(messagePart_);
    messageRow->setContentsMargins(0, 0, 0, 0);
    messageRow->setSpacing(kBannerIconGap);
    messageRow->addWidget(icon);
    messageRow->addWidget(message_, 1);

    auto* remindButton = new QPushButton(QStringLiteral("Remind me later"), buttonPart_);
    remindButton->setObjectName(QStringLiteral("websiteUpdateRemindLater"));
    remindButton->setFlat(true);
    openButton_->setObjectName(QStringLiteral("websiteUpdateOpenDownload"));
    openButton_->setDefault(true);
    auto* buttons = new QHBoxLayout(buttonPart_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(kBannerButtonGap);
    buttons->addStretch(1);
    buttons->addWidget(remindButton);
    buttons->addWidget(openButton_);
    buttons->addStretch(1);
    connect(remindButton, &QPushButton::clicked, this, &UpdateNotificationBanner::remindLaterClicked);
    connect(openButton_, &QPushButton::clicked, this, &UpdateNotificationBanner::openDownloadClicked);

    layout_->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    // No automatic spacing: applyLayout() adds each gap itself, and a spacing here would come on
    // top of them.
    layout_->setSpacing(0);
    // Fills the layout for the first time. resizeEvent() rebuilds only on a change of form, so a
    // first narrow size would otherwise leave the layout empty.
    applyLayout(false);
}

void UpdateNotificationBanner::setLatestVersion(const QString& latestVersion)
{
    message_->setText(QStringLiteral("Quillory ") + latestVersion + QStringLiteral(" is available."));
}

void UpdateNotificationBanner::setOpening(bool opening)
{
    openButton_->setEnabled(!opening);
}

QString UpdateNotificationBanner::message() const
{
    return message_->text();
}

void UpdateNotificationBanner::paintEvent(QPaintEvent*)
{
    const AppColorScheme& scheme = AppAppearance::themeOf(this).scheme;
    QPainter painter(this);
    painter.fillRect(rect(), scheme.secondaryContainer.isValid() ? scheme.secondaryContainer : scheme.primaryContainer);
}

void UpdateNotificationBanner::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The padding is the same as the layout's side margins. At a width of 800 the inner width is
    // 768, so the row is wide and the buttons get at most (768 - 24) / 2 = 372 px; the wide form
    // starts at a full width of 752.
    const int innerWidth = event->size().width() - 2 * horizontalPadding;
    const bool wide = innerWidth >= wideLayoutMinWidth;
    if (wide) {
        // The buttons take at most half of what the two gaps leave, centred in their share.
        buttonPart_->setMaximumWidth((innerWidth - 2 * kRowGap) / 2);
    }
    if (wide != wide_) {
        applyLayout(wide);
    }
}

void UpdateNotificationBanner::applyLayout(bool wide)
{
    wide_ = wide;
    // takeAt() hands over the layout item, which must be deleted here. Deleting it does not delete
    // the widget it stands for, so both parts remain children of the banner and can be added
    // again.
    while (QLayoutItem* item = layout_->takeAt(0)) {
        delete item;
    }
    if (wide) {
        layout_->setDirection(QBoxLayout::LeftToRight);
        layout_->addWidget(messagePart_, 1);
        layout_->addSpacing(kRowGap);
        layout_->addWidget(buttonPart_);
        layout_->addSpacing(kRowGap);
        // As wide as the message's share, so the buttons sit in the middle of the strip.
        layout_->addStretch(1);
    } else {
        // Lifts the cap that resizeEvent() set for the wide form; otherwise the stacked buttons
        // would keep the limit of an earlier width.
        buttonPart_->setMaximumWidth(QWIDGETSIZE_MAX);
        layout_->setDirection(QBoxLayout::TopToBottom);
        layout_->addWidget(messagePart_);
        layout_->addSpacing(kStackedGap);
        layout_->addWidget(buttonPart_);
    }
    // The two forms differ in height: the host's layout must ask again now, or it draws one frame
    // with the old height and clips the new form.
    updateGeometry();
}

} // namespace quillory
