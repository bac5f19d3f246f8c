/*
 * Lists the scheme's colour members as member pointers, so that blending can loop over them
 * instead of naming each one.
 */
#include "application/services/theme/app_color_scheme.h"

#include "application/services/theme/app_color_math.h"

namespace quillory {

const std::array<QColor AppColorScheme::*, AppColorScheme::colorCount>& AppColorScheme::colorFields()
{
    using S = AppColorScheme;
    // A new colour role needs an entry here and a higher colorCount. Raising only the count leaves
    // a null member pointer at the end, which lerp would dereference; leaving out both makes the
    // role jump at the halfway point instead of blending.
    static const std::array<QColor S::*, colorCount> fields{
        &S::background,
        &S::surface,
        &S::surfaceContainer,
        &S::surfaceContainerLow,
        &S::outline,
        &S::outlineVariant,
        &S::primary,
        &S::primaryContainer,
        &S::secondaryContainer,
        &S::onSurface,
        &S::onSurfaceVariant,
        &S::inverseSurface,
        &S::onInverseSurface,
        &S::shadow,
        &S::scrim,
        &S::notificationBackground,
        &S::notificationForeground,
        &S::onPrimary,
        &S::error,
        &S::onError,
    };
    return fields;
}

AppColorScheme AppColorScheme::lerp(const AppColorScheme& other, qreal t) const
{
    // The copy supplies `dark`, which is not in the list; the loop overwrites the colours.
    AppColorScheme result = t < 0.5 ? *this : other;
    for (const auto field : colorFields()) {
        result.*field = AppColorMath::lerp(this->*field, other.*field, t);
    }
    return result;
}

} // namespace quillory
