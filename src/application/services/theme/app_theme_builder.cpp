/*
 * Builds the complete data of a theme from constant colour tables. Light themes are full rows of
 * their own, while dark themes combine a shared foundation with a small accent pack. build looks
 * for the id among the light rows first, then among the dark ones, and converts the raw ARGB
 * numbers into scheme, tokens, notes card and background. The tables are positional: a value's
 * place in its list alone decides which role it colours, so an entry inserted or swapped recolours
 * other roles without a compile error.
 */
#include "application/services/theme/app_theme_builder.h"

#include "application/services/theme/app_color_math.h"
#include "application/services/wallpaper/app_background_image_catalog.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quillory {
namespace {

using Argb = quint32;

// A theme's own colours, in the order background, surface, surfaceContainer, surfaceContainerLow,
// outline, outlineVariant, primary, primaryContainer, secondaryContainer, onSurface,
// onSurfaceVariant, inverseSurface, onInverseSurface, shadow, scrim, then the notification bar's
// background and foreground.
struct VisualPalette {
    bool dark;
    // A list with fewer than 17 entries still compiles; the missing ones become 0, which is fully
    // transparent black.
    std::array<Argb, 17> colors;
};

struct BackgroundRow {
    Argb overlayTop;
    Argb overlayBottom;
    qreal panelOpacity;
};

// Everything one light theme needs, so adding such a theme means adding a row and raising the
// array size in lightThemes.
struct LightThemeRow {
    AppThemeId id;
    VisualPalette palette;
    AppThemeTokens::ColorValues tokens;
    // A pointer to one of the AppPrimaryGlowTokens factories, called by build only for the row
    // that matches.
    AppPrimaryGlowTokens (*primaryGlow)();
    ConversationNotesCardTheme::ColorValues notesCard;
    BackgroundRow background;
};

// Vibing's hint grey, a shade deeper than the slate 0xFF5D6774 so that hints on a panel keep 4.5:1
// over the darkest wallpaper.
constexpr Argb kVibingHint = 0xFF5A6471;

// Pineaple's colours are the system blue at fixed opacities.
constexpr Argb kPineapleBlue = 0xFF007AFF;
// The hint colour: the system's secondary label grey, made opaque enough (75 % rather than 60 %)
// that hints, placeholders and descriptions keep 4.5:1 on the grouped background.
constexpr Argb kPineapleHint = 0xBF3C3C43;

// Returns the blue as a plain ARGB number so that it can stand in the tables beside literals. An
// opacity of 0.06 gives alpha 15, hence 0x0F007AFF.
Argb blueAt(qreal opacity)
{
    return AppColorMath::withOpacity(AppColorMath::argb(kPineapleBlue), opacity).rgba();
}

const std::array<LightThemeRow, 4>& lightThemes()
{
    // Filled once, on the first call, because blueAt and the token values are computed at run
    // time; callers share the same rows by reference. Their order doesn't matter, since build
    // searches by id.
    static const std::array<LightThemeRow, 4> rows{{
        {AppThemeId::vibing,
         {false,
          {0xFFF0F2F5, 0xFFFFFFFF, 0xFFE8EBF0, 0xFFF7F8FA, 0xFFD5DAE1, 0xFFE1E5EB, 0xFF0B5FFF, 0xFFEAF2FF, 0xFFF5F9FF,
           0xFF12161C, kVibingHint, 0xFF1F242C, 0xFFF2F4F7, 0xFF000000, 0x70000000, 0xFF1F242C, 0xFFF2F4F7}},
         AppThemeTokens::vibing().values(),
         &AppPrimaryGlowTokens::vibing,
         {0xFFFFFFFF, 0x00000000, 0x100E1628, 0xFFE7ECF2, 0xFF556274, 0xFF273243, 0xFFFDFDFE, 0xFFE5EAF0, 0xFFB5BFCC,
          0xFF334154},
         {0x1AFFFFFF, 0x0DF0F3F8, 0.88}},
        {AppThemeId::pineaple,
         {false,
          {0xFFF2F2F7, 0xFFFFFFFF, 0xFFF2F2F7, 0xFFFFFFFF, 0x493C3C43, 0xFFC6C6C8, kPineapleBlue, blueAt(0.1),
           blueAt(0.06), 0xFF000000, kPineapleHint, 0xF21C1C1E, 0xFFFFFFFF, 0xFF000000, 0x52000000, 0xF21C1C1E,
           0xFFFFFFFF}},
         {0xFFF2F2F7,    0xFFF2F2F7,    0xFFF2F2F7,    0xFFF2F2F7,    0x52000000,   0xFF08111D,   blueAt(0.1),
          blueAt(0.06),  kPineapleBlue, blueAt(0.1),   blueAt(0.18),  blueAt(0.1),  blueAt(0.14), blueAt(0.18),
          kPineapleBlue, blueAt(0.16),  blueAt(0.28),  0xFFFFFFFF,    0xFFF2F2F7,   0xFFC6C6C8,   0xFFD8D8DD,
          0x493C3C43,    0xFFC6C6C8,    kPineapleBlue, kPineapleBlue, blueAt(0.06), 0xFFAEAEB2,   0xFFC7C7CC,
          0x493C3C43,    0xFFFFFFFF,    0xFFF2F2F7,    0x993C3C43},
         &AppPrimaryGlowTokens::light,
         {0xFFFFFFFF, 0x493C3C43, 0x00000000, 0x28787880, 0x993C3C43, 0xFF000000, 0xFFF2F2F7, 0x493C3C43, 0xFFC6C6C8,
          0xFF000000},
         {0x16FFFFFF, 0x10EDF2FF, 0.9}},
        {AppThemeId::lumen,
         {false,
          {0xFFF6F6F6, 0xFFFFFFFF, 0xFFEFEFEF, 0xFFFAFAFA, 0xFFD1D1D1, 0xFFE0E0E0, 0xFF0F6CBD, 0xFFE3EEF9, 0xFFF2F7FC,
           0xFF1B1B1B, 0xFF616161, 0xFF2B2B2B, 0xFFF5F5F5, 0xFF000000, 0x52000000, 0xFF2B2B2B, 0xFFF5F5F5}},
         {0xFFFAFAFA, 0xFFFFFFFF, 0xFFF3F6FA, 0xFFFCFCFC, 0x52000000, 0xFF0B0F14, 0xFFE3EEF9, 0xFFF2F7FC,
          0xFF0F6CBD, 0xFFE8F1FA, 0xFFA9C9E8, 0xFFEBF3FB, 0xFFDDEBF8, 0xFFCFE2F4, 0xFF0F6CBD, 0xFFB4D0EA,
          0xFF6FA3D6, 0xFFF5F5F5, 0xFFF8F8F8, 0xFFE0E0E0, 0xFFE0E0E0, 0xFFD6E4F2, 0xFFDADADA, 0xFF0F6CBD,
          0xFF479EF5, 0x220F6CBD, 0xFF8A8A8A, 0xFFB3B3B3, 0x228A8A8A, 0xFFEBF3FB, 0xFFF3F0FA, 0xFF2B4A66},
         &AppPrimaryGlowTokens::light,
         {0xFFFFFFFF, 0xFFE0E0E0, 0x10000000, 0xFFEBF3FB, 0xFF5C6B7A, 0xFF1B1B1B, 0xFFFCFCFC, 0xFFE6E6E6, 0xFFB8C7D6,
          0xFF242424},
         {0x14FFFFFF, 0x10F2F4F7, 0.9}},
        {AppThemeId::prism,
         {false,
          {0xFFF7F2FA, 0xFFFFFBFE, 0xFFF1ECF4, 0xFFFBF6FC, 0xFFCAC4D0, 0xFFE7E0EC, 0xFF6750A4, 0xFFEADDFF, 0xFFF5EEFB,
           0xFF1C1B1F, 0xFF49454F, 0xFF313033, 0xFFF4EFF4, 0xFF000000, 0x52000000, 0xFF313033, 0xFFF4EFF4}},
         {0xFFFBF7FD, 0xFFFFFBFE, 0xFFF6EEFB, 0xFFFFFBFE, 0x52000000, 0xFF120E18, 0xFFEADDFF, 0xFFF5EEFB,
          0xFF6750A4, 0xFFF1EAFB, 0xFFC9B8EC, 0xFFF1EAFB, 0xFFE8DDF8, 0xFFDCCEF3, 0xFF6750A4, 0xFFD2C3EE,
          0xFF9A82D6, 0xFFF4EFF7, 0xFFF7F2FA, 0xFFE2DBE8, 0xFFE0D9E6, 0xFFE4D8F4, 0xFFE3DCEA, 0xFF6750A4,
          0xFF9A82DB, 0x226750A4, 0xFF7A7484, 0xFFA59FAE, 0x227A7484, 0xFFEFE7FB, 0xFFFBEAF2, 0xFF4A3D6B},
         &AppPrimaryGlowTokens::light,
         {0xFFFFFBFE, 0xFFE6DEEC, 0x12140F1F, 0xFFEFE7FB, 0xFF625B71, 0xFF1C1B1F, 0xFFFDF8FD, 0xFFE9E1EF, 0xFFC4B5E3,
          0xFF2B2930},
         {0x18FFFFFF, 0x12F4EDF9, 0.89}},
    }};
    return rows;
}

// What the five dark themes share.
struct DarkThemeFoundation {
    // background, surface, surfaceContainer, surfaceContainerLow, outline, outlineVariant,
    // onSurface, onSurfaceVariant, inverseSurface, onInverseSurface, shadow, scrim.
    static constexpr std::array<Argb, 12> palette{0xFF0D1016, 0xFF171C24, 0xFF202733, 0xFF1B212B,
                                                  0xFF2F3949, 0xFF3A4657, 0xFFD8DEE9, 0xFF98A3B4,
                                                  0xFFF2E6EA, 0xFF211519, 0xFF000000, 0xAA000000};
    // Token fields 1-6, then 18-23, 27-32 (the accent pack fills 7-17 and 24-26).
    static constexpr std::array<Argb, 6> leadingTokens{0xFF121720, 0xFF0E131B, 0xFF10141C,
                                                       0xFF181D27, 0x8A000000, 0xFF05070C};
    // Copied between the two parts of the accent pack, so its length fixes where fields 24-26
    // land.
    static constexpr std::array<Argb, 6> surfaceTokens{0xFF222933, 0xFF242C36, 0xFF364153,
                                                       0xFF2F3949, 0xFF364256, 0xFF3A475B};
    static constexpr std::array<Argb, 6> trailingTokens{0xFF4B5666, 0xFF7B879A, 0x334B5666,
                                                        0xFF243248, 0xFF3B2438, 0xFFD8DEE9};
    // The same notes card for the dark themes; no accent colour enters it.
    static constexpr ConversationNotesCardTheme::ColorValues notesCard{0xFF171C24, 0xFF2F3949, 0x33000000, 0xFF232C39,
                                                                       0xFFC7D0DF, 0xFFD8DEE9, 0xFF11161E, 0xFF2E3948,
                                                                       0xFF6C7789, 0xFFD7DEE9};
    // The RGB part equals the first palette entry, the window background, at alpha 0x8A. Change
    // both together to keep the top of the wallpaper fading into the window colour.
    static constexpr Argb overlayTop = 0x8A0D1016;
    // Lower than the 0.88 to 0.9 of the light rows, so dark panels let more of the picture
    // through: an opaque one drops to alpha 214.
    static constexpr qreal panelOpacity = 0.84;
};

// primary, strongSelection, subtleSelection, highlightForeground, highlightBackground,
// highlightBorder, snippetBackground, snippetHoverBackground, snippetPressedBackground,
// snippetForeground, snippetBorder, snippetActiveBorder, glowStart, glowEnd, glowShadow.
using DarkAccentPack = std::array<Argb, 15>;

struct DarkThemeRow {
    AppThemeId id;
    DarkAccentPack pack;
};

// The position of a row matters here: build falls back to index 1, so reordering the rows changes
// the fallback theme.
constexpr std::array<DarkThemeRow, 5> kDarkThemes{{
    {AppThemeId::poenari,
     {0xFFC75C79, 0xFF31151F, 0xFF241B22, 0xFFFFC0D0, 0xFF30141C, 0xFF6E3342, 0xFF30141C, 0xFF3B1823, 0xFF451C29,
      0xFFFFC0D0, 0xFF5A2A37, 0xFF804152, 0xFFA63F5B, 0xFFD4738C, 0x33A63F5B}},
    {AppThemeId::neon,
     {0xFF8BAEFF, 0xFF1E2C40, 0xFF1B2430, 0xFFA8C3FF, 0xFF1C2B44, 0xFF32507A, 0xFF1C2B44, 0xFF22314A, 0xFF26375A,
      0xFFA8C3FF, 0xFF32507A, 0xFF6288C8, 0xFF8BAEFF, 0xFF5E82D8, 0x208BAEFF}},
    {AppThemeId::aurelian,
     {0xFFD1A24D, 0xFF332817, 0xFF2A2118, 0xFFF2D18F, 0xFF352815, 0xFF7B5D2D, 0xFF352815, 0xFF40301A, 0xFF4B391F,
      0xFFF2D18F, 0xFF6A5026, 0xFFA67C33, 0xFFC68E31, 0xFFE0BD67, 0x28C68E31}},
    {AppThemeId::amethyst,
     {0xFF8D7BFF, 0xFF2A2145, 0xFF211D35, 0xFFD1C4FF, 0xFF2B2247, 0xFF5B47A1, 0xFF2B2247, 0xFF332858, 0xFF3A2E64,
      0xFFD1C4FF, 0xFF4E3E88, 0xFF7868D8, 0xFF705FE6, 0xFFA092FF, 0x24705FE6}},
    {AppThemeId::aurora,
     {0xFF56D6E3, 0xFF14353B, 0xFF162A30, 0xFFA9F5FF, 0xFF16363D, 0xFF2F7681, 0xFF16363D, 0xFF1B4148, 0xFF224C54,
      0xFFA9F5FF, 0xFF2A6871, 0xFF46AABA, 0xFF34C3D4, 0xFF7AE6F1, 0x2434C3D4}},
}};

// Weaves the accents into the shared colours in palette order: six shared, three from the pack,
// six shared, then the notification pair. The pack holds the highlight foreground before its
// background while the palette wants the background first, hence pack[4] before pack[3]. The light
// rows instead repeat their inverse surface pair for notifications.
VisualPalette darkPalette(const DarkAccentPack& pack)
{
    const auto& f = DarkThemeFoundation::palette;
    return {true,
            {f[0], f[1], f[2], f[3], f[4], f[5], pack[0], pack[1], pack[2], f[6], f[7], f[8], f[9], f[10], f[11],
             pack[4], pack[3]}};
}

// Assembles the token list from alternating foundation and accent pieces. `out` carries the write
// position from one copy to the next, so the pieces must be copied in this order, and together
// they fill 6 + 11 + 6 + 3 + 6 = 32 fields. Changing the length of one piece shifts all that
// follow.
AppThemeTokens::ColorValues darkTokens(const DarkAccentPack& pack)
{
    AppThemeTokens::ColorValues tokens{};
    auto out =
        std::copy(DarkThemeFoundation::leadingTokens.begin(), DarkThemeFoundation::leadingTokens.end(), tokens.begin());
    // Takes pack entries 1 to 11, for token fields 7-17. Entry 0, the primary colour, is left out
    // because it belongs to the scheme and is placed by darkPalette.
    out = std::copy(pack.begin() + 1, pack.begin() + 12, out);
    out = std::copy(DarkThemeFoundation::surfaceTokens.begin(), DarkThemeFoundation::surfaceTokens.end(), out);
    // The last three pack entries are the glow colours, for token fields 24-26.
    out = std::copy(pack.begin() + 12, pack.end(), out);
    std::copy(DarkThemeFoundation::trailingTokens.begin(), DarkThemeFoundation::trailingTokens.end(), out);
    return tokens;
}

// Gives the palette's 17 numbers their roles and then derives the remaining three colours from the
// brightness, which makes up the scheme's 20.
AppColorScheme schemeOf(const VisualPalette& palette)
{
    AppColorScheme scheme;
    scheme.dark = palette.dark;
    // Must follow the order described at VisualPalette, entry by entry. It differs from a list of
    // all colour fields in that onPrimary, error and onError are absent, as the palette has no
    // values for them.
    const std::array<QColor AppColorScheme::*, 17> order{
        &AppColorScheme::background,
        &AppColorScheme::surface,
        &AppColorScheme::surfaceContainer,
        &AppColorScheme::surfaceContainerLow,
        &AppColorScheme::outline,
        &AppColorScheme::outlineVariant,
        &AppColorScheme::primary,
        &AppColorScheme::primaryContainer,
        &AppColorScheme::secondaryContainer,
        &AppColorScheme::onSurface,
        &AppColorScheme::onSurfaceVariant,
        &AppColorScheme::inverseSurface,
        &AppColorScheme::onInverseSurface,
        &AppColorScheme::shadow,
        &AppColorScheme::scrim,
        &AppColorScheme::notificationBackground,
        &AppColorScheme::notificationForeground,
    };
    for (std::size_t index = 0; index < order.size(); ++index) {
        // The alpha byte is kept, so a scrim of 0x70000000 stays translucent black with alpha 112.
        scheme.*order[index] = AppColorMath::argb(palette.colors[index]);
    }
    // Light themes put white on their saturated primaries; the dark themes' light accents carry
    // the window's near-black instead.
    scheme.onPrimary = palette.dark ? scheme.background : QColor(Qt::white);
    // The error pair depends on brightness alone: a pale red with dark red on it for dark themes,
    // a strong red with white on it for light ones.
    scheme.error = AppColorMath::argb(palette.dark ? 0xFFFFB4AB : 0xFFBA1A1A);
    scheme.onError = AppColorMath::argb(palette.dark ? 0xFF690005 : 0xFFFFFFFF);
    return scheme;
}

// Gives each built theme the same default picture, anchored at its top-left corner; only the
// overlay and the panel opacity come from the row. Another picture can be put in afterwards with
// withImageAssetPath, which keeps those values.
AppBackgroundTheme backgroundOf(const BackgroundRow& row)
{
    return {AppBackgroundImageCatalog::assetPathOf(AppBackgroundImageId::softWaves), AppBackgroundTheme::topLeft,
            AppColorMath::argb(row.overlayTop), AppColorMath::argb(row.overlayBottom), row.panelOpacity};
}

} // namespace

// Produces a complete theme for whatever id it is given. An id found in neither table doesn't fail
// but gets the fallback accents.
AppThemeData AppThemeBuilder::build(AppThemeId id)
{
    for (const auto& row : lightThemes()) {
        if (row.id == id) {
            return {schemeOf(row.palette), AppThemeTokens::fromValues(row.tokens, row.primaryGlow()),
                    ConversationNotesCardTheme::fromValues(row.notesCard), backgroundOf(row.background)};
        }
    }
    const auto dark =
        std::find_if(kDarkThemes.begin(), kDarkThemes.end(), [id](const auto& row) { return row.id == id; });
    // Index 1 is the neon row. The end iterator must not be dereferenced, so the check comes
    // before the pack is read.
    const DarkAccentPack& pack = dark != kDarkThemes.end() ? dark->pack : kDarkThemes[1].pack;
    const Argb highlightBackground = pack[4];
    // Keeps the RGB of the highlight background and replaces its alpha with 0x99, or 60 %: neon's
    // 0xFF1C2B44 becomes 0x991C2B44. The wallpaper thus takes on the theme's accent tint towards
    // the bottom, while the overlay's top colour is shared by the dark themes.
    const Argb overlayBottom = (highlightBackground & 0x00FFFFFFu) | 0x99000000u;
    return {schemeOf(darkPalette(pack)), AppThemeTokens::fromValues(darkTokens(pack), AppPrimaryGlowTokens::dark()),
            ConversationNotesCardTheme::fromValues(DarkThemeFoundation::notesCard),
            backgroundOf({DarkThemeFoundation::overlayTop, overlayBottom, DarkThemeFoundation::panelOpacity})};
}

} // namespace quillory
