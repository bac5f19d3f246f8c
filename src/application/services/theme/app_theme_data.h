#pragma once

#include "application/services/theme/app_background_theme.h"
#include "application/services/theme/app_color_scheme.h"
#include "application/services/theme/app_gradient_glow_tokens.h"
#include "application/services/theme/app_theme_tokens.h"
#include "application/services/theme/conversation_notes_card_theme.h"

#include <optional>

namespace quillory {

// One complete theme as views read it: the colour scheme, the tokens, the notes card colours and
// how it sits on a wallpaper, with the derived glows, shadows and outline blends.
struct AppThemeData {
    AppColorScheme scheme;
    AppThemeTokens tokens;
    ConversationNotesCardTheme notesCard;
    AppBackgroundTheme background;

    bool isDark() const { return scheme.dark; }
    // The base fill of chips and pills that sit on cards.
    const QColor& baseSurfaceColor() const { return scheme.surfaceContainerLow; }
    AppGradientGlowTokens accentGradientGlow() const;
    AppGradientGlowTokens neutralGradientGlow() const;
    // Orange or teal, whichever hue lies further from the primary colour's (orange on a tie).
    AppGradientGlowTokens searchAttentionGradientGlow() const;

    // Under cards and panels.
    AppShadow panelShadow() const;
    AppShadow neutralSurfaceShadow() const;
    AppShadow primaryHoverShadow() const { return tokens.primaryGlow.hover.resolve(scheme.primary); }
    AppShadow primarySelectedShadow() const { return tokens.primaryGlow.selected.resolve(scheme.primary); }
    AppShadow primaryDropShadow() const { return tokens.primaryGlow.drop.resolve(scheme.primary); }
    // The card outline moved a fraction t towards the accent (the primary colour when none).
    QColor interactiveSurfaceOutlineColor(qreal t, const std::optional<QColor>& accent = std::nullopt) const;

    // This theme with the given wallpaper (none turns it off); everything else is kept.
    AppThemeData withAppBackgroundImageSelection(const std::optional<QString>& assetPath) const;
    AppThemeData lerp(const AppThemeData& other, qreal t) const;

    bool operator==(const AppThemeData&) const = default;
};

} // namespace quillory
