/*
 * Holds a complete themed window together with the preferences and controllers behind it, so a
 * tool can switch theme or wallpaper and draw the result. Callers change state through the
 * controller accessors and grab `window()`. The references are good only while the showcase lives,
 * and a QApplication must exist before it is constructed, as it creates widgets.
 */
#pragma once

#include "application/services/status_colors/preference_status_color_preferences_store.h"
#include "application/services/status_colors/status_color_settings_controller.h"
#include "application/services/theme/app_theme_controller.h"
#include "application/services/theme/preference_app_theme_preferences_store.h"
#include "application/services/wallpaper/app_background_image_controller.h"
#include "application/services/wallpaper/preference_app_background_image_preferences_store.h"
#include "infrastructure/preferences/json_file_preference_store.h"

#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace quillory {

class AppAppearance;
// Only declared here; a caller that opens a tile's menu includes the tile's own header.
class DrawerSelectorTile;

// A window dressed like the program's: the themed background with a translucent side panel
// holding the drawer's selector tiles, and the status colour screen beside it. Screenshots and
// the theme-switch benchmark draw it.
class AppearanceShowcase {
public:
    AppearanceShowcase();
    ~AppearanceShowcase();

    QWidget& window() { return *window_; }
    AppAppearance& appearance() { return *appearance_; }
    AppThemeController& theme() { return theme_; }
    AppBackgroundImageController& wallpaper() { return wallpaper_; }
    DrawerSelectorTile& themeTile() { return *themeTile_; }
    DrawerSelectorTile& wallpaperTile() { return *wallpaperTile_; }

private:
    // The order of these members matters. Each layer is built on the one above it: directory,
    // preference file, stores, controllers. Destruction runs in reverse, so the window and its
    // widgets go before the controllers they refer to.
    QTemporaryDir directory_;
    JsonFilePreferenceStore preferences_;
    PreferenceAppThemePreferencesStore themeStore_{preferences_};
    PreferenceAppBackgroundImagePreferencesStore wallpaperStore_{preferences_};
    PreferenceStatusColorPreferencesStore statusColorStore_{preferences_};
    AppThemeController theme_{themeStore_, {}};
    AppBackgroundImageController wallpaper_{wallpaperStore_, AppBackgroundImageId::coralFlow};
    StatusColorSettingsController statusColors_{statusColorStore_};
    std::unique_ptr<QWidget> window_;
    // Set in the constructor's body and never deleted by this class. The accessors dereference
    // them unchecked, which relies on the constructor having filled all three.
    AppAppearance* appearance_ = nullptr;
    DrawerSelectorTile* themeTile_ = nullptr;
    DrawerSelectorTile* wallpaperTile_ = nullptr;
};

} // namespace quillory
