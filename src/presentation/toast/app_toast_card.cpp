/*
 * Builds and paints one toast: an icon beside a message label, over a rounded surface. The size
 * methods repeat the layout's paddings, gap and icon size by hand, so the layout and those sums
 * have to change together. The icon and text colours are pushed into the children's palettes at
 * construction and after palette or parent changes, while the surface colours are read from the
 * theme at each paint.
 */
#include "presentation/toast/app_toast_card.h"

#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_surface_painter.h"
#include "presentation/appearance/app_typography.h"
#include "presentation/shared/accessibility/accessible_traits.h"
#include "presentation/toast/app_toast_icon.h"
#include "presentation/widgets/line_limited_label.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace quillory {
namespace {

constexpr int kHorizontalPadding = 16;
constexpr int kVerticalPadding = 14;
constexpr int kIconGap = 12;
constexpr int kIconSize = 18;
constexpr qreal kCornerRadius = 18;

} // namespace

AppToastCard::AppToastCard(const AppToastEntry& entry, QWidget* parent)
    : QWidget(parent)
    , entry_(entry)
    , message_(new LineLimitedLabel(maxLines, this))
{
    setObjectName(QStringLiteral("appToast"));
    // A notification screen readers speak when it shows, named with its message.
    AccessibleTraits::setRole(*this, QAccessible::Notification);
    setAccessibleName(entry.message);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* icon = new AppToastIcon(entry.tone, this);
    icon->setObjectName(QStringLiteral("appToastIcon"));
    message_->setObjectName(QStringLiteral("appToastMessage"));
    message_->setText(entry.message);
    message_->setFont(AppTypography::font(AppTextStyle::bodyMedium, font()));

    auto* iconColumn = new QVBoxLayout;
    // The icon sits 1 px lower than the row's top; the size methods count it as kIconSize + 1 for
    // that reason.
    iconColumn->setContentsMargins(0, 1, 0, 0);
    iconColumn->addWidget(icon);
    iconColumn->addStretch();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kHorizontalPadding, kVerticalPadding, kHorizontalPadding, kVerticalPadding);
    row->setSpacing(kIconGap);
    row->addLayout(iconColumn);
    row->addWidget(message_, 1, Qt::AlignTop);
    applyColors();
}

QSize AppToastCard::sizeHint() const
{
    const QSize message = message_->sizeHint();
    return {2 * kHorizontalPadding + kIconSize + kIconGap + message.width(),
            2 * kVerticalPadding + std::max(kIconSize + 1, message.height())};
}

// The text gets what paddings, icon and gap leave: at 720 that is 720 - 32 - 18 - 12 = 658. A
// message 40 px high then gives 28 + 40 = 68; one lower than the icon column still gives 28 + 19 =
// 47.
int AppToastCard::heightForWidth(int width) const
{
    const int messageWidth = std::max(0, width - 2 * kHorizontalPadding - kIconSize - kIconGap);
    return 2 * kVerticalPadding + std::max(kIconSize + 1, message_->heightForWidth(messageWidth));
}

void AppToastCard::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) {
        applyColors();
    }
    QWidget::changeEvent(event);
}

void AppToastCard::applyColors()
{
    // The theme's snack-bar colours: the card's fill and the colour of its icon and text.
    const AppThemeData& theme = AppAppearance::themeOf(this);
    QPalette foreground = palette();
    foreground.setColor(QPalette::WindowText, theme.scheme.notificationForeground);
    // Only the children's palettes are set, not the card's own, so this sends the card no
    // PaletteChange and changeEvent does not call itself again.
    for (auto* child : findChildren<QWidget*>()) {
        child->setPalette(foreground);
    }
}

void AppToastCard::paintEvent(QPaintEvent*)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor outline = theme.scheme.outline;
    // Scales the alpha the theme gave: 1.0 becomes 0.2, and 0.5 becomes 0.1.
    outline.setAlphaF(outline.alphaF() * 0.2F);
    AppSurfacePainter::paintSurface(painter, rect(), kCornerRadius, theme.scheme.notificationBackground, outline);
}

void AppToastCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

} // namespace quillory
