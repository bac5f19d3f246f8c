#pragma once

#include <QColor>

#include <array>

namespace quillory {

// The colour roles every view paints with. Built from a theme's palette; the roles that the
// palette does not name are derived (on-primary, error) or shared (the highest surface container
// is the surface container, the dimmed surface is the window background).
struct AppColorScheme {
    static constexpr std::size_t colorCount = 20;

    bool dark = false;
    QColor background;
    QColor surface;
    QColor surfaceContainer;
    QColor surfaceContainerLow;
    QColor outline;
    QColor outlineVariant;
    QColor primary;
    QColor primaryContainer;
    QColor secondaryContainer;
    QColor onSurface;
    QColor onSurfaceVariant;
    QColor inverseSurface;
    QColor onInverseSurface;
    QColor shadow;
    QColor scrim;
    // The snack-bar (toast) colours.
    QColor notificationBackground;
    QColor notificationForeground;
    QColor onPrimary;
    QColor error;
    QColor onError;

    const QColor& surfaceContainerHighest() const { return surfaceContainer; }
    // The hint colour of texts and glyphs.
    const QColor& hint() const { return onSurfaceVariant; }

    static const std::array<QColor AppColorScheme::*, colorCount>& colorFields();
    // Colours blended channel by channel; the brightness switches halfway.
    AppColorScheme lerp(const AppColorScheme& other, qreal t) const;

    bool operator==(const AppColorScheme&) const = default;
};

} // namespace quillory
