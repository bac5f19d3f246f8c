/*
 * Moves the window to stored placements and saves where the user leaves it. restoreStartup() and
 * switchMode() read a placement, clamp it, apply it and save the result, while the host's
 * notifications lead to persistCurrentPlacement(), at once or through a timer. Both paths share
 * currentMode_, which decides the entry a background save goes to, and lastNormalBounds_, the
 * unmaximized bounds saved even for a maximized window. isApplyingPlacement_ keeps moves of the
 * first path from starting the second. The host is listened to only once restoreStartup() or a
 * real change of mode has run.
 */
#include "application/services/window_placement/window_mode_geometry_coordinator.h"

#include "application/services/window_placement/window_bounds.h"
#include "application/services/window_placement/window_placement_store.h"
#include "core/utils/timer_factory.h"
#include "infrastructure/preferences/preference_store_error.h"
#include "infrastructure/windowing/desktop_window_host.h"

namespace quillory {

// Marks the coordinator's own window moves from start to end, failures included, so that the
// host's notifications about them are not taken for the user's.
class WindowModeGeometryCoordinator::ApplyingPlacement {
public:
    explicit ApplyingPlacement(bool& flag)
        : flag_(flag)
    {
        flag_ = true;
    }
    // Clears the flag instead of putting an earlier value back, so two of these must not be
    // nested; switchMode() has them one after the other. A copy would clear the flag too early,
    // hence the deleted copy operations.
    ~ApplyingPlacement() { flag_ = false; }
    ApplyingPlacement(const ApplyingPlacement&) = delete;
    ApplyingPlacement& operator=(const ApplyingPlacement&) = delete;

private:
    bool& flag_;
};

WindowModeGeometryCoordinator::WindowModeGeometryCoordinator(std::unique_ptr<DesktopWindowHost> host,
                                                             std::unique_ptr<WindowPlacementStore> store,
                                                             int persistDebounceMs, TimerFactory& timers)
    : host_(std::move(host))
    , store_(std::move(store))
    , persistDebounceMs_(persistDebounceMs)
    , timers_(timers)
{
}

WindowModeGeometryCoordinator::~WindowModeGeometryCoordinator()
{
    // Takes this object off the host's listeners before it goes away.
    dispose();
}

std::unique_ptr<WindowModeGeometryCoordinator> WindowModeGeometryCoordinator::noOp()
{
    // Without a host and a store the placement operations return early; the timer factory is
    // passed because the constructor needs a reference.
    return std::make_unique<WindowModeGeometryCoordinator>(nullptr, nullptr, 0, QtTimerFactory::shared());
}

void WindowModeGeometryCoordinator::initializeHostIfNeeded()
{
    if (hostInitialized_ || isDisposed_ || !host_) {
        return;
    }
    host_->ensureInitialized();
    host_->addListener(this);
    // Set last, so that a host that throws while starting up is tried again on the next call.
    hostInitialized_ = true;
}

void WindowModeGeometryCoordinator::restoreStartup()
{
    currentMode_ = AppPresentationMode::defaultWorkspace;
    if (!host_ || !store_) {
        return;
    }
    initializeHostIfNeeded();
    const WindowSnapshot snapshot = host_->snapshot();
    // With nothing stored, as on a first run, the window's present placement is taken and then
    // clamped and saved like a stored one.
    const WindowPlacement stored = store_->read(AppPresentationMode::defaultWorkspace)
                                       .value_or(WindowPlacement{snapshot.bounds, snapshot.isMaximized});
    const WindowPlacement clamped = clampPlacement(stored);
    applyPlacement(clamped, snapshot);
    // Saves the clamped placement, not the one read, so an entry from a display that is gone is
    // replaced by what is now shown.
    savePlacement(AppPresentationMode::defaultWorkspace, clamped);
}

void WindowModeGeometryCoordinator::switchMode(AppPresentationMode outgoing, AppPresentationMode incoming)
{
    if (outgoing == incoming || !host_ || !store_) {
        currentMode_ = incoming;
        return;
    }
    // Whatever happens below, saves from now on belong to the incoming mode.
    struct EndInIncomingMode {
        AppPresentationMode& mode;
        AppPresentationMode incoming;
        // Runs on an exception as well, which the plain assignment further down would not cover.
        ~EndInIncomingMode() { mode = incoming; }
    } endInIncomingMode{currentMode_, incoming};

    initializeHostIfNeeded();
    // The outgoing placement is saved right below, so a pending save has nothing to add and must
    // not fire during the switch.
    cancelPersistence();
    const WindowPlacement captured = capturePlacementForModeSwitch();
    savePlacement(outgoing, captured);
    // A mode without a stored placement takes over the captured one, so the first change to it
    // leaves the window where it is, apart from clamping.
    const WindowPlacement clamped = clampPlacement(store_->read(incoming).value_or(captured));
    currentMode_ = incoming;
    // No snapshot is passed on, because capturing may just have taken the window out of full
    // screen or the maximized state; applyPlacement() asks the host afresh.
    applyPlacement(clamped, std::nullopt);
    savePlacement(incoming, clamped);
}

void WindowModeGeometryCoordinator::savePlacement(AppPresentationMode mode, const WindowPlacement& placement)
{
    try {
        store_->write(mode, placement);
        saveFailureThrown_ = false;
    } catch (const PreferenceStoreError&) {
        // While saves keep failing, dropping the error lets switchMode() go on and move the
        // window. Exceptions of other types pass through and leave the flag alone.
        if (saveFailureThrown_) {
            return;
        }
        saveFailureThrown_ = true;
        throw;
    }
}

// Takes the window out of full screen and then out of the maximized state, with a new snapshot
// after each step, because only a normal window reports the bounds worth keeping. The maximized
// state is noted before it is ended, so a maximized window yields its normal bounds together with
// true.
WindowPlacement WindowModeGeometryCoordinator::capturePlacementForModeSwitch()
{
    ApplyingPlacement applying(isApplyingPlacement_);
    WindowSnapshot snapshot = host_->snapshot();
    if (snapshot.isFullScreen) {
        host_->setFullScreen(false);
        snapshot = host_->snapshot();
    }
    const bool maximized = snapshot.isMaximized;
    if (maximized) {
        host_->unmaximize();
        snapshot = host_->snapshot();
    }
    lastNormalBounds_ = snapshot.bounds;
    return {snapshot.bounds, maximized};
}

WindowPlacement WindowModeGeometryCoordinator::clampPlacement(const WindowPlacement& placement)
{
    return placement.withBounds(clampWindowBoundsToVisibleWorkArea(placement.bounds, host_->workAreas()));
}

void WindowModeGeometryCoordinator::applyPlacement(const WindowPlacement& placement,
                                                   const std::optional<WindowSnapshot>& currentSnapshot)
{
    ApplyingPlacement applying(isApplyingPlacement_);
    const WindowSnapshot snapshot = currentSnapshot ? *currentSnapshot : host_->snapshot();
    // In full screen or maximized, the snapshot's bounds are not the normal ones, so comparing
    // them proves nothing and the bounds are set in any case.
    const bool mustSetBounds =
        snapshot.isFullScreen || snapshot.isMaximized || !sameWindowBounds(snapshot.bounds, placement.bounds);
    if (snapshot.isFullScreen) {
        host_->setFullScreen(false);
    }
    if (snapshot.isMaximized) {
        host_->unmaximize();
    }
    if (mustSetBounds) {
        host_->setBounds(placement.bounds);
    }
    // Taken from the placement, not from the host: once the window is maximized below, its
    // snapshot no longer shows these bounds, and later saves need them.
    lastNormalBounds_ = placement.bounds;
    // Comes after setBounds(), so that the window has its normal bounds to return to when the user
    // restores it.
    if (placement.maximized) {
        host_->maximize();
    }
}

void WindowModeGeometryCoordinator::schedulePersistence()
{
    if (isApplyingPlacement_ || isDisposed_) {
        return;
    }
    // One timer is made on first use and started anew by each notification. With 250 ms, moves at
    // 0, 100 and 200 ms lead to a single save at 450 ms.
    if (!persistTimer_) {
        persistTimer_ = timers_.createSingleShot([this] { persistCurrentPlacementSafely(); });
    }
    persistTimer_->start(persistDebounceMs_);
}

void WindowModeGeometryCoordinator::cancelPersistence()
{
    if (persistTimer_) {
        persistTimer_->stop();
    }
}

void WindowModeGeometryCoordinator::onWindowGeometryChanged()
{
    schedulePersistence();
}

void WindowModeGeometryCoordinator::onWindowGeometryChangeEnded()
{
    if (isApplyingPlacement_ || isDisposed_) {
        return;
    }
    // The move is known to be over, so the save need not wait; stopping the timer spares a second
    // save of the same placement.
    cancelPersistence();
    persistCurrentPlacementSafely();
}

void WindowModeGeometryCoordinator::onWindowMaximized()
{
    schedulePersistence();
}

void WindowModeGeometryCoordinator::onWindowUnmaximized()
{
    schedulePersistence();
}

void WindowModeGeometryCoordinator::onWindowBlurred()
{
    // Brings a waiting save forward when the window loses focus. With no timer running there is no
    // unsaved change to write.
    if (!persistTimer_ || !persistTimer_->isActive()) {
        return;
    }
    cancelPersistence();
    persistCurrentPlacementSafely();
}

void WindowModeGeometryCoordinator::persistCurrentPlacementSafely()
{
    // A lost save costs at most the last move; it must never disturb the window or the user.
    try {
        persistCurrentPlacement();
    } catch (...) {
    }
}

void WindowModeGeometryCoordinator::persistCurrentPlacement()
{
    // Checked again here because the timer's callback arrives without passing the checks of the
    // notification methods.
    if (isApplyingPlacement_ || isDisposed_ || !host_ || !store_) {
        return;
    }
    const WindowSnapshot snapshot = host_->snapshot();
    // A full-screen window is not saved, so the mode's entry keeps the placement from before.
    if (snapshot.isFullScreen) {
        return;
    }
    // While the window is maximized, the earlier normal bounds stay: a window of 1200 by 800
    // maximized to 1920 by 1080 is saved as 1200 by 800 with maximized true.
    if (!snapshot.isMaximized) {
        lastNormalBounds_ = snapshot.bounds;
    }
    // Still empty when no placement has been applied or captured and the window has been seen only
    // maximized.
    if (!lastNormalBounds_ || !isValidWindowBounds(*lastNormalBounds_)) {
        return;
    }
    savePlacement(currentMode_, {*lastNormalBounds_, snapshot.isMaximized});
}

void WindowModeGeometryCoordinator::dispose()
{
    if (isDisposed_) {
        return;
    }
    // Set first, so that notifications arriving during the shutdown below, or a second dispose(),
    // have no effect.
    isDisposed_ = true;
    cancelPersistence();
    if (host_) {
        if (hostInitialized_) {
            // Done before the host is disposed, so the host's own shutdown is not reported here.
            host_->removeListener(this);
            hostInitialized_ = false;
        }
        host_->dispose();
    }
}

} // namespace quillory
