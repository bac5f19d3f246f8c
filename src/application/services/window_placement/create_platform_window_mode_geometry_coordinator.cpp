/*
 * Builds the coordinator for a real window and hands it the window host and the placement store,
 * which it then owns.
 */
#include "application/services/window_placement/create_platform_window_mode_geometry_coordinator.h"

#include "application/services/window_placement/preference_window_placement_store.h"
#include "infrastructure/windowing/window_manager_desktop_window_host.h"

namespace quillory {

std::unique_ptr<WindowModeGeometryCoordinator>
createPlatformWindowModeGeometryCoordinator(QWindow* window, PreferenceStore& preferences, TimerFactory& timers)
{
    // The preference store and the timer factory are only referenced, so both must outlive the
    // returned coordinator.
    return std::make_unique<WindowModeGeometryCoordinator>(
        std::make_unique<WindowManagerDesktopWindowHost>(window),
        std::make_unique<PreferenceWindowPlacementStore>(preferences),
        WindowModeGeometryCoordinator::platformPersistDebounceMs, timers);
}

} // namespace quillory
