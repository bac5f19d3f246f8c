#pragma once

#include "application/services/sync_config/sync_build_settings.h"
#include "application/services/theme/app_theme_controller.h"
#include "application/services/update/update_build_settings.h"

#include <functional>
#include <memory>

namespace quillory {

class AppBackgroundImageController;
class AppBackgroundImagePreferencesStore;
class AppLogger;
class AppPresentationModeController;
class AppThemePreferencesStore;
class Clock;
class ControlShortcutsOverlayController;
class IdGenerator;
class LibraryAccessSource;
class PreferenceStore;
class StatusColorPreferencesStore;
class StatusColorSettingsController;
class TimerFactory;
class WindowModeGeometryCoordinator;

// The services that live as long as the process, built in dependency order when the root view is
// made and destroyed in reverse order with it: the clock and timer factory every scope below is
// given, the identifier generator, the stores and
// controllers of status colours, theme and wallpaper, and the presentation-mode controller. The
// settings controllers restore their stored choices as they are built.
class ApplicationScope {
public:
    ApplicationScope(std::unique_ptr<PreferenceStore> preferences,
                     std::unique_ptr<WindowModeGeometryCoordinator> windowModeGeometryCoordinator,
                     AppThemeController::BrightnessSource brightness, AppLogger& logger, const Clock& clock,
                     TimerFactory& timers);
    ~ApplicationScope();
    ApplicationScope(const ApplicationScope&) = delete;
    ApplicationScope& operator=(const ApplicationScope&) = delete;

    const Clock& clock() const { return clock_; }
    TimerFactory& timers() { return timers_; }
    AppLogger& logger() { return logger_; }
    PreferenceStore& preferences() { return *preferences_; }
    IdGenerator& idGenerator() { return *idGenerator_; }
    StatusColorSettingsController& statusColors() { return *statusColors_; }
    AppThemeController& theme() { return *theme_; }
    AppBackgroundImageController& wallpaper() { return *wallpaper_; }
    AppPresentationModeController& presentationMode() { return *presentationMode_; }
    // The window's double tap of Control that shows the shortcut guide: recognised from the moment
    // the window shows, before and across the workspaces built under it.
    ControlShortcutsOverlayController& shortcutGuideGesture() { return *shortcutGuideGesture_; }

    // Makes the library access controller of every storage scope in place of the build's own;
    // tests use it to open a library as locked. Empty keeps the build's own.
    using LibraryAccessFactory = std::function<std::unique_ptr<LibraryAccessSource>()>;
    void setLibraryAccessFactory(LibraryAccessFactory factory) { libraryAccessFactory_ = std::move(factory); }
    const LibraryAccessFactory& libraryAccessFactory() const { return libraryAccessFactory_; }

    // The update settings every storage scope checks with: the build's own, or a test's loopback
    // feed standing in for a build configured with one.
    void setUpdateBuildSettings(UpdateBuildSettings settings) { updateBuildSettings_ = std::move(settings); }
    const UpdateBuildSettings& updateBuildSettings() const { return updateBuildSettings_; }

    // The sync and account addresses every storage scope uses: the build's own, or a test's
    // loopback service standing in for a build configured with one.
    void setSyncBuildSettings(SyncBuildSettings settings) { syncBuildSettings_ = std::move(settings); }
    const SyncBuildSettings& syncBuildSettings() const { return syncBuildSettings_; }

private:
    const Clock& clock_;
    TimerFactory& timers_;
    AppLogger& logger_;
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
    std::unique_ptr<ControlShortcutsOverlayController> shortcutGuideGesture_;
    LibraryAccessFactory libraryAccessFactory_;
    UpdateBuildSettings updateBuildSettings_ = UpdateBuildSettings::current();
    SyncBuildSettings syncBuildSettings_ = SyncBuildSettings::current();
};

} // namespace quillory
