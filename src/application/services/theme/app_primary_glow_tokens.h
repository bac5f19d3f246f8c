#pragma once

#include "application/services/theme/app_glow_shadow_spec.h"

namespace quillory {

// The glow under primary-coloured surfaces while hovered, selected, or dragged and dropped.
struct AppPrimaryGlowTokens {
    AppGlowShadowSpec hover;
    AppGlowShadowSpec selected;
    AppGlowShadowSpec drop;

    // Vibing's set, also used when a theme has none.
    static AppPrimaryGlowTokens vibing();
    // The softer set of the other light themes.
    static AppPrimaryGlowTokens light();
    static AppPrimaryGlowTokens dark();

    AppPrimaryGlowTokens lerp(const AppPrimaryGlowTokens& other, qreal t) const
    {
        return {hover.lerp(other.hover, t), selected.lerp(other.selected, t), drop.lerp(other.drop, t)};
    }

    bool operator==(const AppPrimaryGlowTokens&) const = default;
};

} // namespace quillory
