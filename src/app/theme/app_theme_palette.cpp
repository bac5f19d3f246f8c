/*
 * Turns a theme into a Qt palette in two steps: colorsOf picks a fixed set of nine colours for the
 * theme, and appThemePalette spreads them over the palette's roles. The four light themes spell
 * out their whole set, while the dark ones go through darkTheme and supply just an accent.
 */
#include "app/theme/app_theme_palette.h"

#include <QColor>

namespace quillory {
namespace {

// Filled by position, so the order of the fields must match the lists below. Each value reads
// 0xAARRGGBB.
struct PaletteColors {
    QRgb background;
    QRgb surface;
    QRgb surfaceContainer;
    QRgb outline;
    QRgb primary;
    QRgb onSurface;
    QRgb onSurfaceVariant;
    QRgb inverseSurface;
    QRgb onInverseSurface;
};

// The five dark themes share one foundation and differ by their accent.
PaletteColors darkTheme(QRgb primary)
{
    return {0xFF0D1016, 0xFF171C24, 0xFF202733, 0xFF2F3949, primary, 0xFFD8DEE9, 0xFF98A3B4, 0xFFF2E6EA, 0xFF211519};
}

PaletteColors colorsOf(AppThemeId id)
{
    // There is no default label, so a compiler can warn when a new theme is not handled here.
    switch (id) {
    case AppThemeId::vibing:
        return {0xFFF0F2F5, 0xFFFFFFFF, 0xFFE8EBF0, 0xFFD5DAE1, 0xFF0B5FFF,
                0xFF12161C, 0xFF5D6774, 0xFF1F242C, 0xFFF2F4F7};
    case AppThemeId::pineaple:
        // Some of these colours are translucent: the outline's alpha 0x49 is 73 of 255, about 29
        // percent, and 0x99 in the secondary text is 60 percent.
        return {0xFFF2F2F7, 0xFFFFFFFF, 0xFFF2F2F7, 0x493C3C43, 0xFF007AFF,
                0xFF000000, 0x993C3C43, 0xF21C1C1E, 0xFFFFFFFF};
    case AppThemeId::lumen:
        return {0xFFF6F6F6, 0xFFFFFFFF, 0xFFEFEFEF, 0xFFD1D1D1, 0xFF0F6CBD,
                0xFF1B1B1B, 0xFF616161, 0xFF2B2B2B, 0xFFF5F5F5};
    case AppThemeId::prism:
        return {0xFFF7F2FA, 0xFFFFFBFE, 0xFFF1ECF4, 0xFFCAC4D0, 0xFF6750A4,
                0xFF1C1B1F, 0xFF49454F, 0xFF313033, 0xFFF4EFF4};
    case AppThemeId::poenari:
        return darkTheme(0xFFC75C79);
    case AppThemeId::neon:
        return darkTheme(0xFF8BAEFF);
    case AppThemeId::aurelian:
        return darkTheme(0xFFD1A24D);
    case AppThemeId::amethyst:
        return darkTheme(0xFF8D7BFF);
    case AppThemeId::aurora:
        return darkTheme(0xFF56D6E3);
    }
    // Reached only by a value outside the named themes; it gets the same colours as neon.
    return darkTheme(0xFF8BAEFF);
}

} // namespace

QPalette appThemePalette(AppThemeId id)
{
    const PaletteColors colors = colorsOf(id);
    // fromRgba keeps the alpha byte; fromRgb would make the translucent colours opaque.
    const auto color = [](QRgb value) { return QColor::fromRgba(value); };
    // setColor without a group sets the active, inactive and disabled colours alike.
    QPalette palette;
    palette.setColor(QPalette::Window, color(colors.background));
    palette.setColor(QPalette::Base, color(colors.surface));
    palette.setColor(QPalette::AlternateBase, color(colors.surfaceContainer));
    palette.setColor(QPalette::Button, color(colors.surfaceContainer));
    palette.setColor(QPalette::Mid, color(colors.outline));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, color(colors.onSurface));
    }
    palette.setColor(QPalette::PlaceholderText, color(colors.onSurfaceVariant));
    palette.setColor(QPalette::Highlight, color(colors.primary));
    // Text on the accent takes the surface colour: white or nearly so in the light themes, the
    // dark 0xFF171C24 in the dark ones.
    palette.setColor(QPalette::HighlightedText, color(colors.surface));
    palette.setColor(QPalette::Link, color(colors.primary));
    palette.setColor(QPalette::ToolTipBase, color(colors.inverseSurface));
    palette.setColor(QPalette::ToolTipText, color(colors.onInverseSurface));
    return palette;
}

} // namespace quillory
