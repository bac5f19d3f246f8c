/*
 * Works out how a wallpaper, its overlay and the panels above it combine. hasWallpaper is the
 * gate: a path that is missing or blank switches off both the overlay gradient and panel
 * translucency, whatever the stored colours and opacity say. The methods return new values and
 * leave the object as it was.
 */
#include "application/services/theme/app_background_theme.h"

#include "application/services/theme/app_color_math.h"

#include <QRectF>

#include <algorithm>
#include <cmath>

namespace quillory {

AppBackgroundTheme AppBackgroundTheme::withImageAssetPath(const std::optional<QString>& path) const
{
    AppBackgroundTheme copy = *this;
    copy.imageAssetPath = path;
    return copy;
}

bool AppBackgroundTheme::hasWallpaper() const
{
    return imageAssetPath.has_value() && !imageAssetPath->trimmed().isEmpty();
}

bool AppBackgroundTheme::hasOverlayGradient() const
{
    return hasWallpaper() && (overlayTop.alpha() != 0 || overlayBottom.alpha() != 0);
}

QColor AppBackgroundTheme::resolvePanelSurfaceColor(const QColor& color) const
{
    if (!hasWallpaper() || panelOpacity >= 1.0) {
        return color;
    }
    // The factor multiplies the alpha the colour already has: at panelOpacity 0.88, alpha 255
    // becomes 224 and alpha 128 becomes 113.
    const int alpha = std::clamp(static_cast<int>(std::lround(color.alphaF() * 255.0)), 0, 255);
    return AppColorMath::withAlpha(color, static_cast<int>(std::lround(alpha * panelOpacity)));
}

QRectF AppBackgroundTheme::coverRect(const QSizeF& imageSize, const QRectF& area) const
{
    if (imageSize.isEmpty()) {
        // An empty size has no aspect ratio to keep, so the whole area is returned.
        return area;
    }
    const QSizeF scaled = imageSize.scaled(area.size(), Qt::KeepAspectRatioByExpanding);
    const qreal spareX = area.width() - scaled.width();
    const qreal spareY = area.height() - scaled.height();
    // The spare lengths are zero or negative, and the alignment picks the share cut off at the
    // left or top. A 200x100 picture over a 100x100 area has spareX -100, so alignment x of -1, 0
    // and 1 moves the left edge by 0, -50 and -100.
    return {area.left() + spareX * (alignment.x() + 1) / 2, area.top() + spareY * (alignment.y() + 1) / 2,
            scaled.width(), scaled.height()};
}

AppBackgroundTheme AppBackgroundTheme::lerp(const AppBackgroundTheme& other, qreal t) const
{
    return {t < 0.5 ? imageAssetPath : other.imageAssetPath, AppColorMath::lerp(alignment, other.alignment, t),
            AppColorMath::lerp(overlayTop, other.overlayTop, t),
            AppColorMath::lerp(overlayBottom, other.overlayBottom, t),
            AppColorMath::lerp(panelOpacity, other.panelOpacity, t)};
}

} // namespace quillory
