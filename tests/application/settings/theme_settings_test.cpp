/*
 * Covers how the app theme is picked, restored and stored. At first the controller follows the
 * platform's brightness, which the tests set through a fixture variable; a restore or a selection
 * by the user ends that for good. Choosing a theme stores its name, whereas restoring only reads
 * one and falls back to Neon when the name is missing or unknown.
 */
#include "application/services/theme/app_theme_catalog.h"
#include "application/services/theme/app_theme_controller.h"
#include "application/services/theme/preference_app_theme_preferences_store.h"

#include "infrastructure/preferences/json_file_preference_store.h"
#include "support/temporary_storage_root.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quillory {
namespace {

class ThemeSettingsTest : public ::testing::Test {
protected:
    testing::TemporaryStorageRoot root;
    JsonFilePreferenceStore preferences{root.filePath("preferences.json")};
    PreferenceAppThemePreferencesStore store{preferences};
    // Declared before the controller, whose callback reads it. A change is noticed when the test
    // calls syncWithSystemBrightness().
    PlatformBrightness brightness = PlatformBrightness::light;
    AppThemeController controller{store, [this] { return brightness; }};
    QSignalSpy changed{&controller, &AppThemeController::changed};
};

TEST_F(ThemeSettingsTest, StoredNamesMatchExactly)
{
    // Different case, a leading space or the spelling "pineapple" all fall back to Neon.
    // "pineaple" is the stored spelling, so correcting it would lose saved choices.
    const std::vector<std::pair<QString, AppThemeId>> cases{
        {"neon", AppThemeId::neon},      {"pineaple", AppThemeId::pineaple}, {"Neon", AppThemeId::neon},
        {"pineapple", AppThemeId::neon}, {" aurora", AppThemeId::neon},      {"aurora", AppThemeId::aurora},
        {"", AppThemeId::neon}};
    for (const auto& [stored, expected] : cases) {
        preferences.setString("app.selectedTheme", stored);
        // A new controller for each case, so that no theme or restored state carries over from the
        // one before.
        AppThemeController fresh(store, {});
        fresh.restore();
        EXPECT_EQ(fresh.selectedThemeId(), expected) << stored.toStdString();
    }
}

TEST_F(ThemeSettingsTest, NothingStoredGivesNeonAndWritesNothing)
{
    controller.restore();
    EXPECT_EQ(controller.selectedThemeId(), AppThemeId::neon);
    // Leaving the platform's lead is a change even though the id stayed Neon.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(controller.followsSystem());
    EXPECT_TRUE(preferences.keys().isEmpty());
}

TEST_F(ThemeSettingsTest, FollowsThePlatformOnlyUntilRestored)
{
    brightness = PlatformBrightness::dark;
    controller.syncWithSystemBrightness();
    // Dark brightness moves the theme away from the Neon it started with.
    EXPECT_EQ(controller.selectedThemeId(), AppThemeId::poenari);
    EXPECT_EQ(changed.count(), 1);

    preferences.setString("app.selectedTheme", "aurelian");
    controller.restore();
    EXPECT_EQ(controller.selectedThemeId(), AppThemeId::aurelian);

    brightness = PlatformBrightness::light;
    controller.syncWithSystemBrightness();
    EXPECT_EQ(controller.selectedThemeId(), AppThemeId::aurelian);
    // The first sync and the restore make two; the last sync is ignored because a restored theme
    // no longer follows the platform.
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(ThemeSettingsTest, SelectingTheShownThemeStoresOnlyWhileFollowingThePlatform)
{
    // Neon is already shown, but choosing it stops following the platform, and that alone is worth
    // a signal and a write.
    controller.selectTheme(AppThemeId::neon);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(preferences.getString("app.selectedTheme"), "neon");

    // Removing the key makes a second write visible. Now neither the theme nor the following
    // changes, so the same choice does nothing.
    preferences.remove("app.selectedTheme");
    controller.selectTheme(AppThemeId::neon);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(preferences.containsKey("app.selectedTheme"));

    controller.selectTheme(AppThemeId::prism);
    EXPECT_EQ(preferences.getString("app.selectedTheme"), "prism");
}

TEST(AppThemeCatalogTest, ListsTheNineThemesInOrder)
{
    QStringList names;
    for (const auto id : AppThemeCatalog::ids()) {
        names.append(AppThemeCatalog::nameOf(id));
    }
    // These names are also the stored values, so renaming one would make saved choices fall back
    // to Neon.
    EXPECT_EQ(names, QStringList({"vibing", "pineaple", "lumen", "prism", "poenari", "neon", "aurelian", "amethyst",
                                  "aurora"}));
    EXPECT_EQ(AppThemeCatalog::labelOf(AppThemeId::pineaple), "Pineaple");
    EXPECT_TRUE(AppThemeCatalog::isDark(AppThemeId::neon));
    EXPECT_FALSE(AppThemeCatalog::isDark(AppThemeId::prism));
}

} // namespace
} // namespace quillory
