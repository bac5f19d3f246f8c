/*
 * Derives glows, shadows, outline blends and in-between themes from the colours a theme holds. The
 * methods are const and return new values, so the theme they are called on keeps its own.
 */
#include "application/services/theme/app_theme_data.h"

#include "application/services/theme/app_color_math.h"

#include <cmath>

namespace quillory {
namespace {

constexpr qreal kOrangeHue = 28;
constexpr qreal kTealHue = 184;

qreal hueDistance(qreal a, qreal b)
{
    // Hues lie on a circle, so the shorter way round counts: 350 and 28 are 322 apart directly but
    // 38 apart across zero.
    const qreal d = std::abs(a - b);
    return std::min(d, 360 - d);
}

} // namespace

AppGradientGlowTokens AppThemeData::accentGradientGlow() const
{
    return {tokens.accentGlowStart, tokens.accentGlowEnd, tokens.accentGlowShadow};
}

AppGradientGlowTokens AppThemeData::neutralGradientGlow() const
{
    return {tokens.neutralGlowStart, tokens.neutralGlowEnd, tokens.neutralGlowShadow};
}

AppGradientGlowTokens AppThemeData::searchAttentionGradientGlow() const
{
    // A grey has no hue and reports -1, which max() lifts to 0. Hue 0 lies 28 from orange and 176
    // from teal, so a grey primary colour gets the teal glow.
    const qreal hue = std::max<qreal>(0, scheme.primary.toHsl().hslHueF() * 360);
    if (hueDistance(hue, kOrangeHue) >= hueDistance(hue, kTealHue)) {
        return {AppColorMath::argb(0xFFF6B23A), AppColorMath::argb(0xFFEA6846), AppColorMath::argb(0x40EA6846)};
    }
    return {AppColorMath::argb(0xFF33C6BC), AppColorMath::argb(0xFF1687A7), AppColorMath::argb(0x3A1687A7)};
}

AppShadow AppThemeData::panelShadow() const
{
    return {AppColorMath::withAlpha(scheme.shadow, 17), {0, 12}, 24, 0};
}

AppShadow AppThemeData::neutralSurfaceShadow() const
{
    return {AppColorMath::withAlpha(scheme.shadow, 10), {0, 6}, 12, 0};
}

QColor AppThemeData::interactiveSurfaceOutlineColor(qreal t, const std::optional<QColor>& accent) const
{
    return AppColorMath::lerp(tokens.surfaceCardOutline, accent.value_or(scheme.primary), t);
}

AppThemeData AppThemeData::withAppBackgroundImageSelection(const std::optional<QString>& assetPath) const
{
    AppThemeData copy = *this;
    copy.background = background.withImageAssetPath(assetPath);
    return copy;
}

AppThemeData AppThemeData::lerp(const AppThemeData& other, qreal t) const
{
    return {scheme.lerp(other.scheme, t), tokens.lerp(other.tokens, t), notesCard.lerp(other.notesCard, t),
            background.lerp(other.background, t)};
}

} // namespace quillory
