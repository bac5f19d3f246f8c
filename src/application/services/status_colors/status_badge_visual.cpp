/*
 * Derives a badge's background, text and border colours from its status and the theme. A light
 * theme uses fixed backgrounds and ignores the accent; a dark one mixes all three from it.
 */
#include "application/services/status_colors/status_badge_visual.h"

#include "application/services/theme/app_color_math.h"
#include "application/services/theme/app_theme_data.h"
#include "core/dialog_status.h"

namespace quillory {
namespace {

quint32 lightBackgroundOf(const QString& status)
{
    if (status == DialogStatus::draft) {
        return 0xFFF3F4F6;
    }
    if (status == DialogStatus::executing) {
        return 0xFFFFF8DB;
    }
    if (status == DialogStatus::done) {
        return 0xFFE8F7EE;
    }
    if (status == DialogStatus::rejected) {
        return 0xFFFEE2E2;
    }
    // Serves OPEN and also any code not matched above.
    return 0xFFEAF1FF;
}

} // namespace

StatusBadgeVisual StatusBadgeVisual::fromAccentHex(quint32 accent, const QString& status, const AppThemeData& theme)
{
    if (!theme.isDark()) {
        const QColor color = AppColorMath::argb(DialogStatus::colorOf(status));
        return {AppColorMath::argb(lightBackgroundOf(status)), color, AppColorMath::withOpacity(color, 0.2)};
    }
    const QColor color = AppColorMath::argb(accent);
    // Goes 72% of the way from the surface's text colour to the accent: a channel of 200 against
    // 100 becomes 128.
    const QColor foreground = AppColorMath::lerp(theme.scheme.onSurface, color, 0.72);
    // The tint is blended into the surface here, whereas the border is returned with its own
    // opacity.
    const QColor background =
        AppColorMath::compositeOver(AppColorMath::withOpacity(color, 0.18), theme.scheme.surfaceContainerHighest());
    return {background, foreground, AppColorMath::withOpacity(foreground, 0.22)};
}

} // namespace quillory
