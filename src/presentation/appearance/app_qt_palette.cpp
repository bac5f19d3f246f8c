/*
 * Maps the theme's colour scheme onto Qt's palette roles, first for all colour groups at once and
 * then with separate text colours for disabled widgets.
 */
#include "presentation/appearance/app_qt_palette.h"

namespace quillory {

QPalette AppQtPalette::of(const AppThemeData& theme)
{
    const AppColorScheme& scheme = theme.scheme;
    // Roles not set below, such as Light and Dark, are left to Qt's defaults.
    QPalette palette;
    palette.setColor(QPalette::Window, scheme.background);
    palette.setColor(QPalette::Base, scheme.surface);
    palette.setColor(QPalette::AlternateBase, scheme.surfaceContainer);
    palette.setColor(QPalette::Button, scheme.surfaceContainer);
    palette.setColor(QPalette::Mid, scheme.outline);
    palette.setColor(QPalette::Midlight, scheme.outlineVariant);
    palette.setColor(QPalette::Shadow, scheme.shadow);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText}) {
        palette.setColor(role, scheme.onSurface);
    }
    palette.setColor(QPalette::PlaceholderText, scheme.onSurfaceVariant);
    palette.setColor(QPalette::Highlight, scheme.primary);
    palette.setColor(QPalette::HighlightedText, scheme.onPrimary);
    palette.setColor(QPalette::Link, scheme.primary);
    palette.setColor(QPalette::ToolTipBase, scheme.inverseSurface);
    palette.setColor(QPalette::ToolTipText, scheme.onInverseSurface);
    // Has to come after the general text colours: setColor without a group writes the disabled
    // group too and would overwrite these. Active and inactive widgets keep the same colours as
    // each other.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, scheme.onSurfaceVariant);
    }
    return palette;
}

} // namespace quillory
