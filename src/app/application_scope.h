#pragma once

#include "application/services/theme/app_theme_controller.h"

#include <memory>

namespace quillory {

class AppBackgroundImageController;
class AppBackgroundImagePreferencesStore;
class AppLogger;
class AppPresentationModeController;
class AppThemePreferencesStore;
class IdGenerator;
class PreferenceStore;
class StatusColorPreferencesStore;
class StatusColorSettingsController;
class WindowModeGeometryCoordinator;

// The services that live as long as the process, built in dependency order when the root view is
// made and destroyed in reverse order with it: the identifier generator, the stores and
// controllers of status colours, theme and wallpaper, and the presentation-mode controller. The
// settings controllers restore their stored choices as they are built.
class ApplicationScope {
public:
    ApplicationScope(std::unique_ptr<PreferenceStore> preferences,
                     std::unique_ptr<WindowModeGeometryCoordinator> windowModeGeometryCoordinator,
                     AppThemeController::BrightnessSource brightness, AppLogger& logger);
    ~ApplicationScope();
    ApplicationScope(const ApplicationScope&) = delete;
    ApplicationScope& operator=(const ApplicationScope&) = delete;

    PreferenceStore& preferences() { return *preferences_; }
    IdGenerator& idGenerator() { return *idGenerator_; }
    StatusColorSettingsController& statusColors() { return *statusColors_; }
    AppThemeController& theme() { return *theme_; }
    AppBackgroundImageController& wallpaper() { return *wallpaper_; }
    AppPresentationModeController& presentationMode() { return *presentationMode_; }

private:
    std::unique_ptr<PreferenceStore> preferences_;
    std::unique_ptr<WindowModeGeometryCoordinator> windowModeGeometryCoordinator_;
    std::unique_ptr<IdGenerator> idGenerator_;
    std::unique_ptr<StatusColorPreferencesStore> statusColorStore_;
    std::unique_ptr<AppThemePreferencesStore> themeStore_;
    std::unique_ptr<AppBackgroundImagePreferencesStore> wallpaperStore_;
    std::unique_ptr<StatusColorSettingsController> statusColors_;
    std::unique_ptr<AppThemeController> theme_;
    std::unique_ptr<AppBackgroundImageController> wallpaper_;
    std::unique_ptr<AppPresentationModeController> presentationMode_;
};

} // namespace quillory
