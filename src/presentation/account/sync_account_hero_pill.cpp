/*
 * Paints a rounded chip in the theme's colours and lets QLabel draw the text over it; the contents
 * margins leave the room between the text and the chip's edge.
 */
#include "presentation/account/sync_account_hero_pill.h"

#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_typography.h"

#include <QPainter>

namespace quillory {

SyncAccountHeroPill::SyncAccountHeroPill(const QString& key, bool accent, QWidget* parent)
    : QLabel(parent)
    , accent_(accent)
{
    setObjectName(key);
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setFont(AppTypography::font(AppTextStyle::labelMedium, font(), 600));
    setContentsMargins(12, 5, 12, 5);
    setForegroundRole(QPalette::WindowText);
}

void SyncAccountHeroPill::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before QLabel opens its own on the same widget; two at
        // once are not allowed.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const auto& scheme = AppAppearance::themeOf(this).scheme;
        painter.setPen(QPen(scheme.outlineVariant, 1));
        painter.setBrush(accent_ ? scheme.primaryContainer : scheme.surfaceContainer);
        // The half pixel puts the 1-pixel outline fully inside the widget. A pill 26 high gives a
        // chip of 25 and a radius of 12.5, so its ends are half circles.
        const QRectF chip = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
    }
    QLabel::paintEvent(event);
}

} // namespace quillory
