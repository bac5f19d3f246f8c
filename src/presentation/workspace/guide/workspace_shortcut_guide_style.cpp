/*
 * Derives the row and keycap colours from a theme by laying its primary colour thinly over the
 * surface and outline colours.
 */
#include "presentation/workspace/guide/workspace_shortcut_guide_style.h"

#include "application/services/theme/app_color_math.h"
#include "application/services/theme/app_theme_data.h"

namespace quillory {

WorkspaceShortcutGuideStyle WorkspaceShortcutGuideStyle::forThemeSurface(const AppThemeData& theme)
{
    const AppColorScheme& scheme = theme.scheme;
    const bool dark = theme.isDark();
    // The cap's top gets the full strength and its bottom 0.55 of it: 0.12 and 0.066 in a dark
    // theme.
    const qreal strength = dark ? 0.12 : 0.07;
    const auto tinted = [&](qreal opacity, const QColor& base) {
        return AppColorMath::compositeOver(AppColorMath::withOpacity(scheme.primary, opacity), base);
    };
    const QColor shadow = scheme.shadow.isValid() ? scheme.shadow : QColor(Qt::black);
    // The values are matched to the fields by position, so this order must follow the struct's
    // declaration.
    return {scheme.onSurface,
            scheme.onSurfaceVariant.isValid() ? scheme.onSurfaceVariant : scheme.onSurface,
            tinted(strength, scheme.surface),
            tinted(0.55 * strength, scheme.surface),
            tinted(0.12, scheme.outlineVariant),
            AppColorMath::withOpacity(shadow, dark ? 0.22 : 0.10)};
}

} // namespace quillory
