/*
 * Turns a colourless glow into a concrete shadow and blends two glows value by value.
 */
#include "application/services/theme/app_glow_shadow_spec.h"

#include "application/services/theme/app_color_math.h"

namespace quillory {

AppShadow AppGlowShadowSpec::resolve(const QColor& color) const
{
    // AppShadow takes the offset before the two radii, while this struct lists it last.
    return {AppColorMath::withOpacity(color, opacity), offset, blurRadius, spreadRadius};
}

AppGlowShadowSpec AppGlowShadowSpec::lerp(const AppGlowShadowSpec& other, qreal t) const
{
    return {AppColorMath::lerp(opacity, other.opacity, t), AppColorMath::lerp(blurRadius, other.blurRadius, t),
            AppColorMath::lerp(spreadRadius, other.spreadRadius, t), AppColorMath::lerp(offset, other.offset, t)};
}

} // namespace quillory
