/*
 * Checks how an accent colour becomes text, fill, border and shadow colours, and how a status name
 * and a theme together become a badge. The first test feeds accents straight into the visual. The
 * second overrides one status in the default palette and puts the same resolver to several themes.
 */
#include "application/services/status_colors/status_color_resolver.h"
#include "application/services/theme/app_theme_catalog.h"
#include "core/dialog_status.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(StatusColorVisualTest, ForegroundAndBackgroundStayReadable)
{
    struct Case {
        QColor accent;
        float foregroundLightness;
        float foregroundSaturation;
        float backgroundSaturation;
    };
    for (const Case& c : {
             Case{QColor::fromHslF(0.6F, 0.5F, 0.5F), 0.3F, 0.56F, 0.09F},
             Case{QColor::fromHslF(0.6F, 0.5F, 0.1F), 0.24F, 0.56F, 0.09F},
             Case{QColor::fromHslF(0.6F, 0.5F, 0.35F), 0.35F, 0.56F, 0.09F},
             // Grey: saturation 0 still gives a tinted fill and text.
             Case{QColor::fromHslF(0, 0, 0.5F), 0.3F, 0.2F, 0.08F},
             Case{QColor::fromHslF(0.3F, 1.0F, 0.5F), 0.3F, 0.9F, 0.18F},
         }) {
        const StatusColorVisual visual = StatusColorVisual::fromAccentHex(c.accent.rgba());
        // rgba() packs the accent into 8 bits per channel, so HSL values read back are slightly
        // off and need a tolerance. Text lightness does not simply follow the accent: at
        // saturation 0.5, accents of 0.1, 0.35 and 0.5 expect 0.24, 0.35 and 0.3.
        EXPECT_NEAR(visual.foreground.lightnessF(), c.foregroundLightness, 0.01) << c.accent.name().toStdString();
        EXPECT_NEAR(visual.foreground.hslSaturationF(), c.foregroundSaturation, 0.02) << c.accent.name().toStdString();
        EXPECT_NEAR(visual.background.lightnessF(), 0.95, 0.01);
        EXPECT_NEAR(visual.background.hslSaturationF(), c.backgroundSaturation, 0.02) << c.accent.name().toStdString();
        EXPECT_EQ(visual.border.alpha(), 255);
        EXPECT_EQ(visual.shadow.alpha(), 46);
        // rgb() reports full alpha whatever the colour holds, so the shadow's 46 does not upset
        // this comparison.
        EXPECT_EQ(visual.shadow.rgb(), c.accent.rgb());
    }
}

TEST(StatusColorResolverTest, BadgesFollowThePaletteOnlyInDarkThemes)
{
    const StatusColorResolver resolver(StatusColorPalette::defaults().copyWithStatus("DONE", 0xFF0000FF));
    const StatusBadgeVisual light = resolver.resolveBadge(AppThemeCatalog::of(AppThemeId::vibing).theme, "DONE");
    // The blue set for DONE must not show in this theme; a fixed green is expected instead.
    EXPECT_EQ(light.foreground, QColor::fromRgba(0xFF167A45));
    EXPECT_EQ(light.background, QColor::fromRgba(0xFFE8F7EE));
    EXPECT_EQ(light.border.alpha(), 51);

    const AppThemeData& neon = AppThemeCatalog::of(AppThemeId::neon).theme;
    const StatusBadgeVisual dark = resolver.resolveBadge(neon, "DONE");
    EXPECT_GT(dark.foreground.blue(), dark.foreground.red());
    EXPECT_EQ(dark.border.alpha(), 56);
    EXPECT_EQ(dark.background.alpha(), 255);
    EXPECT_EQ(resolver.resolveBadge(neon, "OPEN").foreground,
              resolver.resolveBadge(AppThemeCatalog::of(AppThemeId::aurora).theme, "OPEN").foreground);
    // Without a theme the override comes back unchanged as the accent.
    EXPECT_EQ(resolver.resolve("DONE").accent, QColor::fromRgba(0xFF0000FF));
    EXPECT_EQ(resolver.resolveBadge(AppThemeCatalog::of(AppThemeId::prism).theme, "SOMETHING").background,
              QColor::fromRgba(0xFFEAF1FF));
}

} // namespace
} // namespace quillory
