/*
 * Reaches the token colours through one table of member pointers, so filling, exporting and
 * blending are loops over the same order. fromValues() turns ARGB numbers into colours and
 * values() turns them back. The primary glow is not in that table and is handled separately.
 */
#include "application/services/theme/app_theme_tokens.h"

#include "application/services/theme/app_color_math.h"

namespace quillory {

const std::array<QColor AppThemeTokens::*, AppThemeTokens::colorCount>& AppThemeTokens::colorFields()
{
    using T = AppThemeTokens;
    // The position here decides which number of a ColorValues list fills which field, so swapping
    // two entries swaps those colours in each list given to fromValues(). A new colour needs an
    // entry here as well as a larger colorCount: a list that is too short still compiles and ends
    // in null member pointers.
    static const std::array<QColor T::*, colorCount> fields{
        &T::drawerGradientTop,
        &T::drawerGradientBottom,
        &T::settingsGradientTop,
        &T::settingsGradientBottom,
        &T::overlayScrim,
        &T::mediaBackdrop,
        &T::strongSelectionSurface,
        &T::subtleSelectionSurface,
        &T::activeFilterForeground,
        &T::activeFilterBackground,
        &T::activeFilterBorder,
        &T::snippetButtonBackground,
        &T::snippetButtonHoverBackground,
        &T::snippetButtonPressedBackground,
        &T::snippetButtonForeground,
        &T::snippetButtonBorder,
        &T::snippetButtonActiveBorder,
        &T::attachmentOverflowSurface,
        &T::attachmentThumbnailSurface,
        &T::attachmentTileBorder,
        &T::surfaceCardOutline,
        &T::settingsCardOutline,
        &T::settingsEditorOutline,
        &T::accentGlowStart,
        &T::accentGlowEnd,
        &T::accentGlowShadow,
        &T::neutralGlowStart,
        &T::neutralGlowEnd,
        &T::neutralGlowShadow,
        &T::filePreviewGradientStart,
        &T::filePreviewGradientEnd,
        &T::filePreviewLabel,
    };
    return fields;
}

AppThemeTokens AppThemeTokens::fromValues(const ColorValues& colors, const AppPrimaryGlowTokens& primaryGlow)
{
    AppThemeTokens tokens;
    for (std::size_t index = 0; index < colorCount; ++index) {
        tokens.*colorFields()[index] = AppColorMath::argb(colors[index]);
    }
    // The glow is no single colour, so it is copied by hand here and blended by hand in lerp();
    // values() leaves it out.
    tokens.primaryGlow = primaryGlow;
    return tokens;
}

AppThemeTokens::ColorValues AppThemeTokens::values() const
{
    ColorValues colors{};
    for (std::size_t index = 0; index < colorCount; ++index) {
        // rgba() includes the alpha channel, whereas rgb() would report a translucent colour as
        // opaque.
        colors[index] = (this->*colorFields()[index]).rgba();
    }
    return colors;
}

const AppThemeTokens& AppThemeTokens::vibing()
{
    // The numbers follow colorFields(): the fifth, 0x70000000, becomes overlayScrim and the last,
    // 0xFF3B4A6B, becomes filePreviewLabel.
    static const AppThemeTokens tokens =
        fromValues({0xFFF8FBFF, 0xFFFFFFFF, 0xFFF4F8FF, 0xFFFCFDFE, 0x70000000, 0xFF08111D, 0xFFEAF2FF, 0xFFF5F9FF,
                    0xFFAC5A62, 0xFFFFF1F1, 0xFFD79AA3, 0xFFFFF1F1, 0xFFFFE5E7, 0xFFF8D8DC, 0xFFAC5A62, 0xFFE4B9BE,
                    0xFFD79AA3, 0xFFF3F6FA, 0xFFF6F8FC, 0xFFE1E6EF, 0xFFD9DEE5, 0xFFD6E3F6, 0xFFDCE4EF, 0xFF0B5FFF,
                    0xFF5B9DFF, 0x220B5FFF, 0xFF7C8798, 0xFFA4ACBA, 0x227C8798, 0xFFEAF1FF, 0xFFF6EEFF, 0xFF3B4A6B},
                   AppPrimaryGlowTokens::vibing());
    return tokens;
}

AppThemeTokens AppThemeTokens::lerp(const AppThemeTokens& other, qreal t) const
{
    AppThemeTokens result = *this;
    for (const auto field : colorFields()) {
        result.*field = AppColorMath::lerp(this->*field, other.*field, t);
    }
    result.primaryGlow = primaryGlow.lerp(other.primaryGlow, t);
    return result;
}

} // namespace quillory
