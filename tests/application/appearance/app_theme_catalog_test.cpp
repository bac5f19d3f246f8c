/*
 * Pins the built-in themes to exact colours and checks the values that themes compute from them.
 * The catalogue tests cover name parsing, the order and identity of the entries, the light themes'
 * own palettes, and the dark themes, which share one foundation and differ by accent colours. The
 * later tests call methods on catalogue themes for glows, shadows, outlines and blending. Themes
 * are read by reference from the shared catalogue, and the one test that changes a theme works on
 * a copy.
 */
#include "application/services/theme/app_color_math.h"
#include "application/services/theme/app_theme_catalog.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

// Takes 0xAARRGGBB and keeps the alpha. The QColor constructor for such a number ignores the alpha
// byte, so 0x70000000 would turn into opaque black and translucent colours would compare wrongly.
QColor argb(quint32 value)
{
    return QColor::fromRgba(value);
}

TEST(AppThemeCatalogTest, ParsesOnlyTheExactName)
{
    struct Case {
        const char* text;
        std::optional<AppThemeId> expected;
    };
    // Case counts and spaces aren't trimmed. The accepted spelling is "pineaple", with one p in
    // the middle, so the usual spelling is refused.
    for (const Case& c :
         {Case{"neon", AppThemeId::neon}, Case{"pineaple", AppThemeId::pineaple}, Case{"Neon", std::nullopt},
          Case{" neon ", std::nullopt}, Case{"pineapple", std::nullopt}, Case{"", std::nullopt}}) {
        EXPECT_EQ(AppThemeCatalog::parse(c.text), c.expected) << c.text;
    }
}

TEST(AppThemeCatalogTest, EveryThemeBuildsWithItsOwnIdentityAndReadableRoles)
{
    ASSERT_EQ(AppThemeCatalog::all().size(), 9u);
    for (std::size_t index = 0; index < AppThemeCatalog::all().size(); ++index) {
        const QuilloryThemeDefinition& definition = AppThemeCatalog::all()[index];
        // The position in the list doubles as the enum value, so the list and the enum must keep
        // the same order.
        const auto id = static_cast<AppThemeId>(index);
        EXPECT_EQ(definition.id, id);
        // Compares addresses: the lookup must return the catalogue's own entry and not a copy.
        // Other tests hold references into it.
        EXPECT_EQ(&AppThemeCatalog::of(id), &definition);
        EXPECT_EQ(definition.label, AppThemeCatalog::labelOf(id));
        const AppThemeData& theme = definition.theme;
        // The light themes take positions 0 to 3 and the dark ones follow. Adding a light theme
        // means inserting it before the dark ones and moving this limit.
        EXPECT_EQ(theme.isDark(), index >= 4) << definition.label.toStdString();
        // Text must stand out from the surfaces it is drawn on, in every theme.
        const qreal textContrast = std::abs(theme.scheme.onSurface.lightnessF() - theme.scheme.surface.lightnessF());
        // This is a difference in HSL lightness from 0 to 1, not a contrast ratio. For vibing,
        // text 0xFF12161C has a lightness of about 0.09 and the white surface has 1, a difference
        // of about 0.91.
        EXPECT_GT(textContrast, 0.6) << definition.label.toStdString();
        EXPECT_TRUE(theme.background.hasWallpaper()) << "every theme carries the Soft Waves picture";
        EXPECT_EQ(*theme.background.imageAssetPath, "assets/images/theme_backgrounds/vibing_light_wallpaper.jpg");
        EXPECT_EQ(theme.background.alignment, AppBackgroundTheme::topLeft);
        // The list holds pointers to members, so one loop reaches each listed colour. A QColor
        // that was never assigned is invalid, which is how a forgotten field shows up here.
        for (const auto field : AppThemeTokens::colorFields()) {
            EXPECT_TRUE((theme.tokens.*field).isValid()) << definition.label.toStdString();
        }
    }
}

TEST(AppThemeCatalogTest, LightThemesUseTheirPaletteRows)
{
    // Colours are held as plain 0xAARRGGBB numbers and pass through argb() when compared, so the
    // alpha of the hint text, scrim and overlays is checked along with the colour.
    struct Row {
        AppThemeId id;
        quint32 background, surface, primary, onSurface, onSurfaceVariant, scrim;
        quint32 overlayTop, overlayBottom;
        qreal panelOpacity;
    };
    for (const Row& row : {
             Row{AppThemeId::vibing, 0xFFF0F2F5, 0xFFFFFFFF, 0xFF0B5FFF, 0xFF12161C, 0xFF5A6471, 0x70000000, 0x1AFFFFFF,
                 0x0DF0F3F8, 0.88},
             // Pineaple's hint grey is opaque enough for 4.5:1 on its grouped background.
             Row{AppThemeId::pineaple, 0xFFF2F2F7, 0xFFFFFFFF, 0xFF007AFF, 0xFF000000, 0xBF3C3C43, 0x52000000,
                 0x16FFFFFF, 0x10EDF2FF, 0.9},
             Row{AppThemeId::lumen, 0xFFF6F6F6, 0xFFFFFFFF, 0xFF0F6CBD, 0xFF1B1B1B, 0xFF616161, 0x52000000, 0x14FFFFFF,
                 0x10F2F4F7, 0.9},
             Row{AppThemeId::prism, 0xFFF7F2FA, 0xFFFFFBFE, 0xFF6750A4, 0xFF1C1B1F, 0xFF49454F, 0x52000000, 0x18FFFFFF,
                 0x12F4EDF9, 0.89},
         }) {
        const AppThemeData& theme = AppThemeCatalog::of(row.id).theme;
        const AppColorScheme& scheme = theme.scheme;
        const std::string name = AppThemeCatalog::nameOf(row.id).toStdString();
        EXPECT_EQ(scheme.background, argb(row.background)) << name;
        EXPECT_EQ(scheme.surface, argb(row.surface)) << name;
        EXPECT_EQ(scheme.primary, argb(row.primary)) << name;
        EXPECT_EQ(scheme.onSurface, argb(row.onSurface)) << name;
        EXPECT_EQ(scheme.onSurfaceVariant, argb(row.onSurfaceVariant)) << name;
        EXPECT_EQ(scheme.scrim, argb(row.scrim)) << name;
        EXPECT_EQ(theme.background.overlayTop, argb(row.overlayTop)) << name;
        EXPECT_EQ(theme.background.overlayBottom, argb(row.overlayBottom)) << name;
        EXPECT_DOUBLE_EQ(theme.background.panelOpacity, row.panelOpacity) << name;
    }
    EXPECT_EQ(AppThemeCatalog::of(AppThemeId::vibing).theme.tokens, AppThemeTokens::vibing());
}

TEST(AppThemeCatalogTest, PineapleDerivesFromOneBlueAtFixedOpacities)
{
    const AppThemeTokens& tokens = AppThemeCatalog::of(AppThemeId::pineaple).theme.tokens;
    // The same blue as the theme's primary, with only the alpha varying. The expected values match
    // round(opacity * 255): 0.10 gives 26, 0.06 gives 15, 0.18 gives 46, 0.14 gives 36 and 0.28
    // gives 71.
    const auto blueAt = [](int alpha) { return QColor(0, 0x7A, 0xFF, alpha); };
    EXPECT_EQ(tokens.strongSelectionSurface, blueAt(26));
    EXPECT_EQ(tokens.subtleSelectionSurface, blueAt(15));
    EXPECT_EQ(tokens.activeFilterBorder, blueAt(46));
    EXPECT_EQ(tokens.snippetButtonHoverBackground, blueAt(36));
    EXPECT_EQ(tokens.snippetButtonActiveBorder, blueAt(71));
    EXPECT_EQ(tokens.accentGlowStart, argb(0xFF007AFF));
    // The outline uses the same grey as the theme's onSurfaceVariant, at alpha 0x49 instead of
    // 0xBF.
    EXPECT_EQ(tokens.settingsCardOutline, argb(0x493C3C43));
    EXPECT_EQ(tokens.primaryGlow, AppPrimaryGlowTokens::light());
    EXPECT_EQ(AppThemeCatalog::of(AppThemeId::pineaple).theme.notesCard.iconBadgeBackground, argb(0x28787880));
}

TEST(AppThemeCatalogTest, DarkThemesShareTheFoundationAndTakeTheirAccentPack)
{
    const AppThemeData& neon = AppThemeCatalog::of(AppThemeId::neon).theme;
    // Neon serves as the reference for the shared foundation. Changing a surface, drawer or card
    // colour in just one dark theme fails here, while the primary colour has to differ from
    // neon's.
    for (const auto id : {AppThemeId::poenari, AppThemeId::aurelian, AppThemeId::amethyst, AppThemeId::aurora}) {
        const AppThemeData& other = AppThemeCatalog::of(id).theme;
        EXPECT_EQ(other.scheme.surface, neon.scheme.surface);
        EXPECT_EQ(other.scheme.background, neon.scheme.background);
        EXPECT_EQ(other.scheme.surfaceContainerLow, neon.scheme.surfaceContainerLow);
        EXPECT_EQ(other.tokens.drawerGradientTop, neon.tokens.drawerGradientTop);
        EXPECT_EQ(other.tokens.surfaceCardOutline, neon.tokens.surfaceCardOutline);
        EXPECT_EQ(other.notesCard, neon.notesCard);
        EXPECT_NE(other.scheme.primary, neon.scheme.primary);
    }
    // Pack fields land in the roles they feed.
    const AppThemeData& aurora = AppThemeCatalog::of(AppThemeId::aurora).theme;
    EXPECT_EQ(aurora.scheme.primary, argb(0xFF56D6E3));
    // One accent colour can feed several roles: 0xFF14353B is both the primary container and the
    // strong selection surface, and 0xFFA9F5FF is both the active filter text and the notification
    // text. Changing it in the pack moves all the roles it feeds.
    EXPECT_EQ(aurora.scheme.primaryContainer, argb(0xFF14353B));
    EXPECT_EQ(aurora.tokens.strongSelectionSurface, argb(0xFF14353B));
    EXPECT_EQ(aurora.tokens.subtleSelectionSurface, argb(0xFF162A30));
    EXPECT_EQ(aurora.tokens.activeFilterForeground, argb(0xFFA9F5FF));
    EXPECT_EQ(aurora.tokens.snippetButtonActiveBorder, argb(0xFF46AABA));
    EXPECT_EQ(aurora.tokens.attachmentOverflowSurface, argb(0xFF222933));
    EXPECT_EQ(aurora.tokens.accentGlowStart, argb(0xFF34C3D4));
    // The glow's start colour again, with the alpha lowered to 0x24.
    EXPECT_EQ(aurora.tokens.accentGlowShadow, argb(0x2434C3D4));
    EXPECT_EQ(aurora.tokens.neutralGlowStart, argb(0xFF4B5666));
    EXPECT_EQ(aurora.tokens.filePreviewLabel, argb(0xFFD8DEE9));
    EXPECT_EQ(aurora.tokens.primaryGlow, AppPrimaryGlowTokens::dark());
    // Tooltips and toasts: the inverse surface, and the pack's highlight colours.
    EXPECT_EQ(aurora.scheme.inverseSurface, argb(0xFFF2E6EA));
    EXPECT_EQ(aurora.scheme.notificationBackground, argb(0xFF16363D));
    EXPECT_EQ(aurora.scheme.notificationForeground, argb(0xFFA9F5FF));
    EXPECT_EQ(aurora.background.overlayTop, argb(0x8A0D1016));
    // Same colour as the notification background above, at alpha 0x99.
    EXPECT_EQ(aurora.background.overlayBottom, argb(0x9916363D));
    EXPECT_DOUBLE_EQ(aurora.background.panelOpacity, 0.84);
}

TEST(AppThemeDataTest, SearchAttentionGlowContrastsWithThePrimaryHue)
{
    struct Case {
        AppThemeId id;
        quint32 expectedStart;
    };
    // The glow takes whichever of orange and teal lies farther from the primary hue, measured
    // around the colour circle. Vibing's blue is at about 219 degrees: 35 from teal at 184, and
    // 169 from orange at 28 when going the short way round, so orange is chosen. The warm
    // primaries get teal.
    for (const Case& c : {Case{AppThemeId::vibing, 0xFFF6B23A}, Case{AppThemeId::neon, 0xFFF6B23A},
                          Case{AppThemeId::aurelian, 0xFF33C6BC}, Case{AppThemeId::poenari, 0xFF33C6BC}}) {
        EXPECT_EQ(AppThemeCatalog::of(c.id).theme.searchAttentionGradientGlow().start, argb(c.expectedStart))
            << AppThemeCatalog::nameOf(c.id).toStdString();
    }
    // Exactly halfway between orange (28) and teal (184) is 106 degrees: orange wins the tie.
    AppThemeData halfway = AppThemeCatalog::of(AppThemeId::vibing).theme;
    halfway.scheme.primary = QColor::fromHslF(106.0F / 360, 0.8F, 0.5F);
    EXPECT_EQ(halfway.searchAttentionGradientGlow().start, argb(0xFFF6B23A));
}

TEST(AppThemeDataTest, DerivedShadowsAndOutlines)
{
    const AppThemeData& theme = AppThemeCatalog::of(AppThemeId::neon).theme;
    EXPECT_EQ(theme.panelShadow(), (AppShadow{QColor(0, 0, 0, 17), {0, 12}, 24, 0}));
    EXPECT_EQ(theme.neutralSurfaceShadow(), (AppShadow{QColor(0, 0, 0, 10), {0, 6}, 12, 0}));
    const AppShadow drop = theme.primaryDropShadow();
    // rgb() leaves the alpha out of the comparison, so the shadow's colour is checked against
    // neon's primary here and its opacity separately: 51 is 0.2 * 255.
    EXPECT_EQ(drop.color.rgb(), argb(0xFF8BAEFF).rgb());
    EXPECT_EQ(drop.color.alpha(), 51);
    EXPECT_DOUBLE_EQ(drop.spreadRadius, 0.5);
    // The argument moves the outline from its resting colour at 0 to the accent at 1. The accent
    // is the primary colour unless the caller passes another one.
    EXPECT_EQ(theme.interactiveSurfaceOutlineColor(0), theme.tokens.surfaceCardOutline);
    EXPECT_EQ(theme.interactiveSurfaceOutlineColor(1), theme.scheme.primary);
    EXPECT_EQ(theme.interactiveSurfaceOutlineColor(1, argb(0xFFDC2626)), argb(0xFFDC2626));
}

TEST(AppThemeDataTest, LerpReachesBothEndsAndBlendsTheGlowSpecs)
{
    const AppThemeData& vibing = AppThemeCatalog::of(AppThemeId::vibing).theme;
    const AppThemeData& aurora = AppThemeCatalog::of(AppThemeId::aurora).theme;
    // Both ends must match exactly, with no rounding left over, or a finished theme change would
    // stop slightly off the target theme.
    EXPECT_EQ(vibing.tokens.lerp(aurora.tokens, 0), vibing.tokens);
    EXPECT_EQ(vibing.tokens.lerp(aurora.tokens, 1), aurora.tokens);
    EXPECT_EQ(vibing.notesCard.lerp(aurora.notesCard, 1), aurora.notesCard);
    const AppThemeTokens half = vibing.tokens.lerp(aurora.tokens, 0.5);
    EXPECT_EQ(half.mediaBackdrop, AppColorMath::lerp(vibing.tokens.mediaBackdrop, aurora.tokens.mediaBackdrop, 0.5));
    // Glow sizes and offsets are blended as numbers along with the colours: 15 and 18 meet at
    // 16.5, and the offsets 9 and 14 at 11.5.
    EXPECT_DOUBLE_EQ(half.primaryGlow.hover.blurRadius, (15 + 18) / 2.0);
    EXPECT_DOUBLE_EQ(half.primaryGlow.drop.offset.y(), (9 + 14) / 2.0);
    // Extrapolation (t beyond 1) stays within the colour range instead of wrapping.
    const QColor beyond = AppColorMath::lerp(argb(0xFF000000), argb(0xFFFFFFFF), 1.5);
    // Unbounded, each channel would reach 255 * 1.5 = 382.5; it is held at 255, so the result is
    // plain white.
    EXPECT_EQ(beyond, argb(0xFFFFFFFF));
}

} // namespace
} // namespace quillory
