/*
 * Keeps the state of a pretend window in memory and tells listeners when it changes. A call that
 * changes the window passes the failure check, is recorded, and then changes the state and
 * notifies, so a failing call leaves no trace. The user's moves skip the check and the record.
 * Maximizing and full screen share one slot for the bounds to return to.
 */
#include "support/fake_desktop_window_host.h"

#include "core/quillory_error.h"
#include "infrastructure/windowing/desktop_window_host_listener.h"

#include <algorithm>

namespace quillory::testing {
namespace {

QString describe(const QRectF& bounds)
{
    return QStringLiteral("%1,%2 %3x%4").arg(bounds.left()).arg(bounds.top()).arg(bounds.width()).arg(bounds.height());
}

} // namespace

FakeDesktopWindowHost::FakeDesktopWindowHost(QRectF bounds, std::vector<WindowWorkArea> workAreas)
    : state_{bounds, false, false}
    , workAreas_(std::move(workAreas))
{
}

void FakeDesktopWindowHost::check(const QString& operation) const
{
    // With no name chosen the optional is empty and equals no operation, so nothing fails. One
    // name is held at a time; a later one replaces it.
    if (failingOperation_ == operation) {
        throw StateError(QStringLiteral("window manager failed: %1").arg(operation));
    }
}

template <typename Notification> void FakeDesktopWindowHost::notify(Notification notification)
{
    // Walks a copy, because a listener may add or remove listeners while it is being told, which
    // would break a walk over the member itself. One removed during the round is still called in
    // it.
    const auto listeners = listeners_;
    for (auto* listener : listeners) {
        (listener->*notification)();
    }
}

void FakeDesktopWindowHost::ensureInitialized()
{
    check("ensureInitialized");
    initialized_ = true;
}

void FakeDesktopWindowHost::addListener(DesktopWindowHostListener* listener)
{
    // A listener added twice is held once, so it is told once and a single removal is enough.
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
        listeners_.push_back(listener);
    }
}

void FakeDesktopWindowHost::removeListener(DesktopWindowHostListener* listener)
{
    std::erase(listeners_, listener);
}

WindowSnapshot FakeDesktopWindowHost::snapshot()
{
    check("snapshot");
    return state_;
}

std::vector<WindowWorkArea> FakeDesktopWindowHost::workAreas()
{
    check("workAreas");
    return workAreas_;
}

void FakeDesktopWindowHost::setBounds(const QRectF& bounds)
{
    check("setBounds");
    windowCalls_.append("setBounds " + describe(bounds));
    state_.bounds = bounds;
    notify(&DesktopWindowHostListener::onWindowGeometryChanged);
}

void FakeDesktopWindowHost::maximize()
{
    check("maximize");
    windowCalls_.append("maximize");
    // A repeated maximize is recorded but saves nothing: the bounds are by then those of the work
    // area and would overwrite the ones to restore.
    if (!state_.isMaximized) {
        restoreBounds_ = state_.bounds;
        state_.isMaximized = true;
        state_.bounds = workAreas_.empty() ? state_.bounds : workAreas_.front().rect;
        notify(&DesktopWindowHostListener::onWindowMaximized);
    }
}

void FakeDesktopWindowHost::unmaximize()
{
    check("unmaximize");
    windowCalls_.append("unmaximize");
    if (state_.isMaximized) {
        state_.isMaximized = false;
        state_.bounds = restoreBounds_.value_or(state_.bounds);
        notify(&DesktopWindowHostListener::onWindowUnmaximized);
    }
}

void FakeDesktopWindowHost::setFullScreen(bool enabled)
{
    check("setFullScreen");
    windowCalls_.append(enabled ? "enterFullScreen" : "leaveFullScreen");
    if (enabled) {
        enterFullScreen();
    } else if (state_.isFullScreen) {
        // Take a window of 800x600 maximized to 1920x1080 and then put in full screen. Leaving
        // first brings back the saved 800x600, then the maximized state sets 1920x1080 again, and
        // a later unmaximize still finds 800x600.
        state_.isFullScreen = false;
        state_.bounds = restoreBounds_.value_or(state_.bounds);
        // Left full screen, the window is maximized again when it was before.
        if (state_.isMaximized && !workAreas_.empty()) {
            state_.bounds = workAreas_.front().rect;
        }
        notify(&DesktopWindowHostListener::onWindowGeometryChanged);
    }
}

void FakeDesktopWindowHost::dispose()
{
    // The window state and the recorded calls stay, so a test can still read them afterwards.
    listeners_.clear();
    initialized_ = false;
}

void FakeDesktopWindowHost::userMovesTo(const QRectF& bounds)
{
    state_.bounds = bounds;
    notify(&DesktopWindowHostListener::onWindowGeometryChanged);
}

// Needs at least one work area, as it takes the first without asking.
void FakeDesktopWindowHost::userMaximizes()
{
    restoreBounds_ = state_.bounds;
    state_.isMaximized = true;
    state_.bounds = workAreas_.front().rect;
    notify(&DesktopWindowHostListener::onWindowMaximized);
}

void FakeDesktopWindowHost::enterFullScreen()
{
    // A maximized window has its earlier bounds saved already; saving now would replace them with
    // the maximized ones.
    if (!state_.isMaximized) {
        restoreBounds_ = state_.bounds;
    }
    state_.isFullScreen = true;
    state_.bounds = workAreas_.front().rect;
    notify(&DesktopWindowHostListener::onWindowGeometryChanged);
}

void FakeDesktopWindowHost::notifyBlurred()
{
    notify(&DesktopWindowHostListener::onWindowBlurred);
}

std::vector<WindowWorkArea> singleFullHdWorkArea()
{
    return {{QStringLiteral("main"), QRectF(0, 0, 1920, 1080), true}};
}

} // namespace quillory::testing
