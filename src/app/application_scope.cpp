/*
 * Wires the process-wide services together and takes them down again. The preference store sits at
 * the bottom: the colour, theme and wallpaper stores write through it, and each settings
 * controller works on its own store. Construction ends by restoring the three saved settings, so
 * callers never see a controller before its restore was called. Window placement runs beside this,
 * with its failures sent to the log instead of to a caller.
 */
#include "app/application_scope.h"

#include "application/services/status_colors/preference_status_color_preferences_store.h"
#include "application/services/status_colors/status_color_settings_controller.h"
#include "application/services/theme/preference_app_theme_preferences_store.h"
#include "application/services/wallpaper/app_background_image_controller.h"
#include "application/services/wallpaper/preference_app_background_image_preferences_store.h"
#include "application/services/window_placement/app_presentation_mode_controller.h"
#include "application/services/window_placement/window_mode_geometry_coordinator.h"
#include "core/id_generator.h"
#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "core/utils/freed_memory.h"
#include "infrastructure/preferences/preference_store.h"
#include "infrastructure/preferences/preference_store_error.h"
#include "presentation/workspace/guide/control_shortcuts_overlay_controller.h"

namespace quillory {

// Members are initialised in the order the header declares them, so a store must stay declared
// after preferences_ and a controller after its store. The preferences must not be null, as they
// are dereferenced here; a null coordinator is replaced by one that does nothing. The logger,
// clock and timers are only referenced and must outlive the scope.
ApplicationScope::ApplicationScope(std::unique_ptr<PreferenceStore> preferences,
                                   std::unique_ptr<WindowModeGeometryCoordinator> windowModeGeometryCoordinator,
                                   AppThemeController::BrightnessSource brightness, AppLogger& logger,
                                   const Clock& clock, TimerFactory& timers)
    : clock_(clock)
    , timers_(timers)
    , logger_(logger)
    , preferences_(std::move(preferences))
    , windowModeGeometryCoordinator_(windowModeGeometryCoordinator ? std::move(windowModeGeometryCoordinator)
                                                                   : WindowModeGeometryCoordinator::noOp())
    , idGenerator_(std::make_unique<IdGenerator>())
    , statusColorStore_(std::make_unique<PreferenceStatusColorPreferencesStore>(*preferences_))
    , themeStore_(std::make_unique<PreferenceAppThemePreferencesStore>(*preferences_))
    , wallpaperStore_(std::make_unique<PreferenceAppBackgroundImagePreferencesStore>(*preferences_))
    , statusColors_(std::make_unique<StatusColorSettingsController>(*statusColorStore_))
    , theme_(std::make_unique<AppThemeController>(*themeStore_, std::move(brightness)))
    , wallpaper_(std::make_unique<AppBackgroundImageController>(*wallpaperStore_, AppBackgroundImageId::coralFlow))
    , presentationMode_(std::make_unique<AppPresentationModeController>(
          *windowModeGeometryCoordinator_,
          [&logger](std::exception_ptr error) {
              try {
                  std::rethrow_exception(error);
              } catch (const PreferenceStoreError& failure) {
                  // The window moved; only remembering where failed (said once, see the coordinator).
                  logger.warning(QStringLiteral("desktop window placement could not be saved"),
                                 QStringLiteral("window"), LogDetails::object(), failure.message());
              } catch (...) {
                  logger.error(QStringLiteral("desktop window geometry transition failed"), QStringLiteral("window"),
                               LogDetails::object(), exceptionText(error));
              }
          }))
    , shortcutGuideGesture_(std::make_unique<ControlShortcutsOverlayController>(clock))
{
    // Large results come and go for as long as the process runs; what they free goes back.
    FreedMemory::boundRetention();
    statusColors_->restore();
    theme_->restore();
    wallpaper_->restore();
}

ApplicationScope::~ApplicationScope()
{
    // Runs before any member is destroyed, so the coordinator and logger the controller was given
    // are still there.
    presentationMode_->dispose();
}

} // namespace quillory
