#include "presentation/shared/app_panel_surface.h"

#include "presentation/appearance/app_appearance.h"

#include <QPainter>

namespace quillory {

AppPanelSurface::AppPanelSurface(QWidget* parent)
    : QWidget(parent)
{
}

void AppPanelSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Translucent over a wallpaper, as the theme says.
    const AppThemeData& theme = AppAppearance::themeOf(this);
    painter.setPen(QPen(theme.tokens.surfaceCardOutline, 1));
    painter.setBrush(theme.background.resolvePanelSurfaceColor(theme.scheme.surface));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
}

} // namespace quillory
