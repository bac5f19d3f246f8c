/*
 * Builds a status's text and fill from its accent's hue with bounded saturation and lightness, and
 * its outline and glow from the accent at 0.18 opacity.
 */
#include "application/services/status_colors/status_color_visual.h"

#include "application/services/theme/app_color_math.h"

#include <algorithm>

namespace quillory {

StatusColorVisual StatusColorVisual::fromAccentHex(quint32 accentHex)
{
    const QColor accent = QColor::fromRgba(accentHex);
    const QColor hsl = accent.toHsl();
    // Qt reports hue -1 for a grey; it becomes 0 here, so the saturation floors below tint greys
    // faintly red.
    const float hue = std::max(0.0F, hsl.hslHueF());
    const float saturation = hsl.hslSaturationF();
    const float lightness = hsl.lightnessF();
    // Text stays dark enough to read on the pale fill whatever the accent's own lightness.
    const float foregroundLightness = lightness > 0.46F ? 0.3F : std::clamp(lightness, 0.24F, 0.4F);
    // Lightness 0.1 becomes 0.24, 0.35 stays, 0.45 becomes 0.4 and 0.5 becomes 0.3.
    const QColor foreground =
        QColor::fromHslF(hue, std::clamp(saturation + 0.06F, 0.2F, 0.9F), foregroundLightness, accent.alphaF());
    const QColor background = QColor::fromHslF(hue, std::clamp(saturation * 0.18F, 0.08F, 0.28F), 0.95F);
    const QColor border =
        AppColorMath::compositeOver(AppColorMath::withOpacity(accent, 0.18), AppColorMath::argb(0xFFE5E7EB));
    return {accent, foreground.toRgb(), background.toRgb(), border, AppColorMath::withOpacity(accent, 0.18)};
}

} // namespace quillory
