#include "presentation/shared/app_panel_surface.h"

#include "presentation/appearance/app_appearance.h"

#include <QPaintEvent>
#include <QPainter>

namespace quillory {

AppPanelSurface::AppPanelSurface(QWidget* parent)
    : QWidget(parent)
    , surface_(1)
{
}

void AppPanelSurface::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Translucent over a wallpaper, as the theme says.
    const AppThemeData& theme = AppAppearance::themeOf(this);
    const QColor outline = theme.tokens.surfaceCardOutline;
    const QColor fill = theme.background.resolvePanelSurfaceColor(theme.scheme.surface);
    const auto paint = [&](QPainter& surfacePainter, const QRectF& bounds) {
        surfacePainter.setPen(QPen(outline, 1));
        surfacePainter.setBrush(fill);
        surfacePainter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
    };
    // A list standing on the surface repaints the part behind it whenever its rows change (every
    // delivery of a pull), and Qt's raster engine hands a translucent fill that tall to its pool's
    // threads in slices and waits for them on this thread; copying kept pixels is one pass here.
    // A whole repaint (a resize, the first frame) paints directly, keeping nothing for a size that
    // may only be passing.
    if (event->rect().contains(rect())) {
        CachedPicturePainter::drawUncached(painter, rect(), paint);
        return;
    }
    surface_.draw(painter, rect(), {.first = outline.rgba(), .second = fill.rgba()}, paint);
}

} // namespace quillory
