/*
 * Mixes a focused search field's outline, glow and shell shadows from the theme's glow tokens in
 * one stateless step, so a theme change needs a new call to resolve.
 */
#include "presentation/widgets/search_attention_focus_palette.h"

#include "application/services/theme/app_color_math.h"
#include "application/services/theme/app_gradient_glow_tokens.h"
#include "application/services/theme/app_theme_data.h"

#include <algorithm>

namespace quillory {

SearchAttentionFocusPalette SearchAttentionFocusPalette::resolve(const AppThemeData& theme)
{
    const AppGradientGlowTokens glow = theme.searchAttentionGradientGlow();
    const bool dark = theme.isDark();
    const QColor halo = AppColorMath::lerp(glow.start, glow.end, 0.5);
    const qreal strength = dark ? 1.6 : 1.0;
    const auto scaled = [strength](const QColor& color, qreal opacity) {
        // The colour's own alpha is scaled, not replaced: alpha 0.5 at opacity 0.55 in a dark
        // theme gives 0.5 * 0.55 * 1.6 = 0.44. The cap matters when the product passes 1.
        return AppColorMath::withOpacity(color, std::min<qreal>(1.0, color.alphaF() * opacity * strength));
    };
    SearchAttentionFocusPalette palette;
    palette.borderColor = AppColorMath::lerp(glow.end, glow.start, dark ? 0.45 : 0.2);
    palette.glowShadows = {
        {scaled(glow.glow, 1.0), {0, 6}, 18, 0},
        {AppColorMath::withOpacity(halo, dark ? 0.36 : 0.22), {0, 0}, 8, 1},
    };
    palette.shellShadows = {
        {scaled(glow.glow, 0.55), {0, 3}, 10, 0},
    };
    return palette;
}

} // namespace quillory
