/*
 * Covers how a wallpaper is chosen, restored and stored, and how the catalog derives its texts
 * from the image ids. An empty optional means that no wallpaper is shown and is stored as a word
 * of its own, which keeps it apart from a preference that was never set. The controller starts
 * with the default it is given and returns to it when the stored key is unusable.
 */
#include "application/services/wallpaper/app_background_image_catalog.h"
#include "application/services/wallpaper/app_background_image_controller.h"
#include "application/services/wallpaper/preference_app_background_image_preferences_store.h"

#include "infrastructure/preferences/json_file_preference_store.h"
#include "support/temporary_storage_root.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using Id = AppBackgroundImageId;

class WallpaperSettingsTest : public ::testing::Test {
protected:
    testing::TemporaryStorageRoot root;
    JsonFilePreferenceStore preferences{root.filePath("preferences.json")};
    PreferenceAppBackgroundImagePreferencesStore store{preferences};
    // The id passed here is both what is shown before a restore and the fallback for a missing or
    // unknown key.
    AppBackgroundImageController controller{store, Id::coralFlow};
    QSignalSpy changed{&controller, &AppBackgroundImageController::changed};
};

TEST_F(WallpaperSettingsTest, StoredKeysRestoreTheirWallpaper)
{
    // "none" restores to no wallpaper instead of the fallback. Keys are lower case with hyphens
    // and match exactly, so "Soft-Waves" falls back. "coralFlow" ends at the right image through
    // the fallback too, since camel-case ids are not keys.
    const std::vector<std::pair<QString, std::optional<Id>>> cases{
        {"none", std::nullopt},        {"soft-waves", Id::softWaves}, {"coralFlow", Id::coralFlow},
        {"Soft-Waves", Id::coralFlow}, {"", Id::coralFlow},           {"pearl-cluster", Id::pearlCluster}};
    for (const auto& [stored, expected] : cases) {
        preferences.setString("app.selectedBackgroundImage", stored);
        AppBackgroundImageController fresh(store, Id::coralFlow);
        fresh.restore();
        EXPECT_EQ(fresh.selectedImageId(), expected) << stored.toStdString();
    }
}

TEST_F(WallpaperSettingsTest, NothingStoredKeepsCoralFlowSilently)
{
    controller.restore();
    EXPECT_EQ(controller.selectedImageId(), Id::coralFlow);
    // The fallback equals what is already shown, so even the first restore is silent.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(preferences.keys().isEmpty());
}

TEST_F(WallpaperSettingsTest, SelectionsAreShownThenStored)
{
    // Already shown, so nothing is announced or stored, and the preference stays unset.
    controller.selectImage(Id::coralFlow);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(preferences.containsKey("app.selectedBackgroundImage"));

    // Having no wallpaper is a real choice and has to be stored, or the next restore would bring
    // the default back.
    controller.selectImage(std::nullopt);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(controller.selectedImageAssetPath(), std::nullopt);
    EXPECT_EQ(preferences.getString("app.selectedBackgroundImage"), "none");

    controller.selectImage(Id::blueHourPeaks);
    EXPECT_EQ(preferences.getString("app.selectedBackgroundImage"), "blue-hour-peaks");
}

TEST(AppBackgroundImageCatalogTest, DerivesTextsFromTheIdWords)
{
    EXPECT_EQ(AppBackgroundImageCatalog::ids().size(), 90u);
    // The id splits at its capitals into blue, hour and peaks. Hyphens join the words for the key,
    // spaces and capitals make the label, and underscores make the file name.
    EXPECT_EQ(AppBackgroundImageCatalog::storageKeyOf(Id::blueHourPeaks), "blue-hour-peaks");
    EXPECT_EQ(AppBackgroundImageCatalog::labelOf(Id::blueHourPeaks), "Blue Hour Peaks");
    EXPECT_EQ(AppBackgroundImageCatalog::assetPathOf(Id::blueHourPeaks),
              "assets/images/theme_backgrounds/blue_hour_peaks_wallpaper.jpg");
    // An exception to the derived file name, which would otherwise be soft_waves_wallpaper.jpg.
    EXPECT_EQ(AppBackgroundImageCatalog::assetPathOf(Id::softWaves),
              "assets/images/theme_backgrounds/vibing_light_wallpaper.jpg");
    EXPECT_EQ(AppBackgroundImageCatalog::ids().back(), Id::pearlCluster);
    EXPECT_EQ(AppBackgroundImageCatalog::parse("softWaves"), std::nullopt);
    // Unknown keys and "none" both give nullopt here, so parse() alone cannot tell a chosen empty
    // wallpaper from an unusable key.
    EXPECT_EQ(AppBackgroundImageCatalog::parse("none"), std::nullopt);
}

} // namespace
} // namespace quillory
