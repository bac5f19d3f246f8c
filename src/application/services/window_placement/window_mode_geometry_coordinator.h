#pragma once

#include "application/services/window_placement/app_presentation_mode.h"
#include "application/services/window_placement/window_placement.h"
#include "infrastructure/windowing/desktop_window_host_listener.h"
#include "infrastructure/windowing/window_snapshot.h"

#include <memory>
#include <optional>

namespace quillory {

class DesktopWindowHost;
class SingleShotTimer;
class TimerFactory;
class WindowPlacementStore;

// Keeps one window placement per presentation mode: restores the default workspace's placement at
// start-up, saves the current mode's placement while the user moves, resizes, maximizes or restores
// the window (debounced), and on a change of mode saves the outgoing placement and moves the window
// to the incoming one. Every placement applied is first clamped into one display's work area.
//
// Moves that the coordinator makes itself are never saved. Failures of the host or the store are
// thrown from restoreStartup() and switchMode(); failures of a save made in the background are
// swallowed. A store that refuses saves (a read-only or full folder) refuses them all alike: only
// the first failed save is thrown (a PreferenceStoreError), later ones are dropped until a save
// works again.
class WindowModeGeometryCoordinator final : public DesktopWindowHostListener {
public:
    static constexpr int platformPersistDebounceMs = 250;

    // Takes ownership of the host and the store; either may be absent, in which case every
    // operation only records the mode.
    WindowModeGeometryCoordinator(std::unique_ptr<DesktopWindowHost> host, std::unique_ptr<WindowPlacementStore> store,
                                  int persistDebounceMs, TimerFactory& timers);
    ~WindowModeGeometryCoordinator() override;

    // No window, no store: for views shown without a real window.
    static std::unique_ptr<WindowModeGeometryCoordinator> noOp();

    AppPresentationMode currentMode() const { return currentMode_; }

    void restoreStartup();
    void switchMode(AppPresentationMode outgoing, AppPresentationMode incoming);
    void dispose();

    void onWindowGeometryChanged() override;
    void onWindowGeometryChangeEnded() override;
    void onWindowMaximized() override;
    void onWindowUnmaximized() override;
    void onWindowBlurred() override;

private:
    class ApplyingPlacement;

    void initializeHostIfNeeded();
    WindowPlacement capturePlacementForModeSwitch();
    WindowPlacement clampPlacement(const WindowPlacement& placement);
    void applyPlacement(const WindowPlacement& placement, const std::optional<WindowSnapshot>& currentSnapshot);
    void schedulePersistence();
    void cancelPersistence();
    void persistCurrentPlacementSafely();
    void persistCurrentPlacement();
    void savePlacement(AppPresentationMode mode, const WindowPlacement& placement);

    std::unique_ptr<DesktopWindowHost> host_;
    std::unique_ptr<WindowPlacementStore> store_;
    int persistDebounceMs_;
    TimerFactory& timers_;
    std::unique_ptr<SingleShotTimer> persistTimer_;
    AppPresentationMode currentMode_ = AppPresentationMode::defaultWorkspace;
    std::optional<QRectF> lastNormalBounds_;
    bool hostInitialized_ = false;
    bool isApplyingPlacement_ = false;
    bool isDisposed_ = false;
    bool saveFailureThrown_ = false;
};

} // namespace quillory
