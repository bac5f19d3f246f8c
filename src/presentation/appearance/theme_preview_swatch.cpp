/*
 * Paints a fixed-size pill from its own copy of a theme, so setTheme must replace that copy and
 * request a repaint before new colours show.
 */
#include "presentation/appearance/theme_preview_swatch.h"

#include "presentation/appearance/app_surface_painter.h"

#include <QPainter>

namespace quillory {

ThemePreviewSwatch::ThemePreviewSwatch(const AppThemeData& theme, QSize size, qreal inset, QWidget* parent)
    : QWidget(parent)
    , theme_(theme)
    , inset_(inset)
{
    setFixedSize(size);
}

void ThemePreviewSwatch::setTheme(const AppThemeData& theme)
{
    theme_ = theme;
    update();
}

void ThemePreviewSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    AppSurfacePainter::paintSurface(painter, rect(), height() / 2.0, theme_.scheme.surface, theme_.scheme.outline, 1);
    const qreal inner = width() - 2 * inset_;
    // Each circle fits half the inner width and leaves at least 3 pixels above and below. At 60 by
    // 28 with inset 6, min(24, 22) gives 22, with left edges at 7 and 31.
    const qreal diameter = std::min(inner / 2, height() - 2.0 * 3);
    const qreal y = (height() - diameter) / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme_.scheme.primary);
    painter.drawEllipse(QRectF(inset_ + (inner / 2 - diameter) / 2, y, diameter, diameter));
    painter.setBrush(theme_.scheme.surfaceContainerLow);
    painter.drawEllipse(QRectF(inset_ + inner / 2 + (inner / 2 - diameter) / 2, y, diameter, diameter));
}

} // namespace quillory
