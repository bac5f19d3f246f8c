#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace quillory {

// How a theme sits on a wallpaper: the picture (none without a wallpaper), where it is anchored
// when it is cropped to cover the window, a vertical overlay gradient over it, and the factor that
// makes panel surfaces translucent while a picture shows.
struct AppBackgroundTheme {
    std::optional<QString> imageAssetPath;
    // -1..1 on each axis: (-1, -1) keeps the top-left corner, (0, 0) the centre.
    QPointF alignment;
    QColor overlayTop = Qt::transparent;
    QColor overlayBottom = Qt::transparent;
    qreal panelOpacity = 1.0;

    static constexpr QPointF topLeft{-1, -1};

    // No picture, centred, no overlay, opaque panels: what a theme without its own values gets.
    static AppBackgroundTheme fallback() { return {}; }

    AppBackgroundTheme withImageAssetPath(const std::optional<QString>& path) const;
    bool hasWallpaper() const;
    // Only with a wallpaper, and only when one of the overlay colours is not fully transparent.
    bool hasOverlayGradient() const;
    // A panel's colour over the wallpaper: its alpha scaled by panelOpacity (unchanged without one).
    QColor resolvePanelSurfaceColor(const QColor& color) const;
    // Where a picture of `imageSize` lies when it covers `area` (scaled up or down until both edges
    // fill it, then cropped by the alignment).
    QRectF coverRect(const QSizeF& imageSize, const QRectF& area) const;

    // The picture switches at t = 0.5; alignment, overlay and opacity blend.
    AppBackgroundTheme lerp(const AppBackgroundTheme& other, qreal t) const;

    bool operator==(const AppBackgroundTheme&) const = default;
};

} // namespace quillory
