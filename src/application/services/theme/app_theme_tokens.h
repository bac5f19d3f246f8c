#pragma once

#include "application/services/theme/app_primary_glow_tokens.h"

#include <QColor>

#include <array>

namespace quillory {

// The colours a theme gives views beyond its colour scheme: drawer and settings backgrounds,
// selections, filters, the snippet button, attachment tiles, outlines, glows and the primary glow.
struct AppThemeTokens {
    static constexpr std::size_t colorCount = 32;
    // The 32 colours as ARGB values, in field order.
    using ColorValues = std::array<quint32, colorCount>;

    QColor drawerGradientTop;
    QColor drawerGradientBottom;
    QColor settingsGradientTop;
    QColor settingsGradientBottom;
    QColor overlayScrim;
    QColor mediaBackdrop;
    QColor strongSelectionSurface;
    QColor subtleSelectionSurface;
    QColor activeFilterForeground;
    QColor activeFilterBackground;
    QColor activeFilterBorder;
    QColor snippetButtonBackground;
    QColor snippetButtonHoverBackground;
    QColor snippetButtonPressedBackground;
    QColor snippetButtonForeground;
    QColor snippetButtonBorder;
    QColor snippetButtonActiveBorder;
    QColor attachmentOverflowSurface;
    QColor attachmentThumbnailSurface;
    QColor attachmentTileBorder;
    QColor surfaceCardOutline;
    QColor settingsCardOutline;
    QColor settingsEditorOutline;
    QColor accentGlowStart;
    QColor accentGlowEnd;
    QColor accentGlowShadow;
    QColor neutralGlowStart;
    QColor neutralGlowEnd;
    QColor neutralGlowShadow;
    QColor filePreviewGradientStart;
    QColor filePreviewGradientEnd;
    QColor filePreviewLabel;
    AppPrimaryGlowTokens primaryGlow;

    // The colour fields in declaration order, so that a token set is written and blended as data.
    static const std::array<QColor AppThemeTokens::*, colorCount>& colorFields();
    static AppThemeTokens fromValues(const ColorValues& colors, const AppPrimaryGlowTokens& primaryGlow);
    ColorValues values() const;

    // Vibing's set; also what a view gets when its window has no theme.
    static const AppThemeTokens& vibing();

    // Every colour blended channel by channel (t not clamped); each glow shadow field by field.
    AppThemeTokens lerp(const AppThemeTokens& other, qreal t) const;

    bool operator==(const AppThemeTokens&) const = default;
};

} // namespace quillory
