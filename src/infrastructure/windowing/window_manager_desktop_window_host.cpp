/*
 * Turns the signals of one QWindow into listener calls and passes placement commands back to that
 * window. Signals are connected by ensureInitialized, so listeners hear nothing before it has run.
 * Commands and snapshots work without it, but throw StateError once the window has been destroyed.
 * Neither the window nor the listeners are owned here.
 */
#include "infrastructure/windowing/window_manager_desktop_window_host.h"

#include "core/quillory_error.h"
#include "infrastructure/windowing/desktop_window_host_listener.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace quillory {

WindowManagerDesktopWindowHost::WindowManagerDesktopWindowHost(QWindow* window)
    : window_(window)
{
}

WindowManagerDesktopWindowHost::~WindowManagerDesktopWindowHost()
{
    // The connected lambdas capture `this` and have no context object, so Qt would not drop them
    // when the host goes; dispose must disconnect them.
    dispose();
}

QWindow& WindowManagerDesktopWindowHost::window()
{
    if (window_.isNull()) {
        throw StateError(QStringLiteral("The window is gone."));
    }
    return *window_;
}

void WindowManagerDesktopWindowHost::ensureInitialized()
{
    if (hostInitialized_) {
        return;
    }
    QWindow& target = window();
    // The starting state is the baseline: a window that is already maximized causes no
    // onWindowMaximized call.
    lastMaximized_ = target.windowStates().testFlag(Qt::WindowMaximized);
    const auto geometryChanged = [this] { notify(&DesktopWindowHostListener::onWindowGeometryChanged); };
    connections_ = {
        QObject::connect(&target, &QWindow::xChanged, geometryChanged),
        QObject::connect(&target, &QWindow::yChanged, geometryChanged),
        QObject::connect(&target, &QWindow::widthChanged, geometryChanged),
        QObject::connect(&target, &QWindow::heightChanged, geometryChanged),
        QObject::connect(&target, &QWindow::windowStateChanged, [this] { onWindowStateChanged(); }),
        QObject::connect(&target, &QWindow::activeChanged,
                         [this] {
                             // activeChanged fires on gaining and on losing activation; only the
                             // loss is passed on.
                             if (!window_.isNull() && !window_->isActive()) {
                                 notify(&DesktopWindowHostListener::onWindowBlurred);
                             }
                         }),
        QObject::connect(&target, &QWindow::visibleChanged,
                         [this](bool visible) {
                             // Hiding an active window can reach listeners as a blur twice, here
                             // and through activeChanged, so they must cope with repeats.
                             if (!visible) {
                                 notify(&DesktopWindowHostListener::onWindowBlurred);
                             }
                         }),
    };
    // Set last, so that when window() throws above, a later call tries again.
    hostInitialized_ = true;
}

void WindowManagerDesktopWindowHost::onWindowStateChanged()
{
    if (window_.isNull()) {
        return;
    }
    const bool maximized = window_->windowStates().testFlag(Qt::WindowMaximized);
    // The signal also comes for other state changes, such as minimizing. Going from maximized to
    // maximized plus full screen leaves this flag true, so nobody is notified.
    if (maximized == lastMaximized_) {
        return;
    }
    lastMaximized_ = maximized;
    notify(maximized ? &DesktopWindowHostListener::onWindowMaximized : &DesktopWindowHostListener::onWindowUnmaximized);
}

template <typename Notification> void WindowManagerDesktopWindowHost::notify(Notification notification)
{
    // Iterating over a copy keeps the loop valid when a listener adds or removes listeners. One
    // removed during the round may still be called from the copy, so it must stay alive until the
    // round ends.
    const auto listeners = listeners_;
    for (auto* listener : listeners) {
        (listener->*notification)();
    }
}

void WindowManagerDesktopWindowHost::addListener(DesktopWindowHostListener* listener)
{
    if (listener != nullptr && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
        listeners_.push_back(listener);
    }
}

void WindowManagerDesktopWindowHost::removeListener(DesktopWindowHostListener* listener)
{
    std::erase(listeners_, listener);
}

WindowSnapshot WindowManagerDesktopWindowHost::snapshot()
{
    const QWindow& target = window();
    const auto states = target.windowStates();
    return {QRectF(target.geometry()), states.testFlag(Qt::WindowMaximized), states.testFlag(Qt::WindowFullScreen)};
}

std::vector<WindowWorkArea> WindowManagerDesktopWindowHost::workAreas()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    std::vector<WindowWorkArea> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        // The id is the screen's name as Qt reports it. Without screens the list is empty.
        areas.push_back({screen->name(), QRectF(screen->availableGeometry()), screen == primary});
    }
    return areas;
}

void WindowManagerDesktopWindowHost::setBounds(const QRectF& bounds)
{
    // Position and size are rounded separately: left 10.6 and width 99.4 become 11 and 99.
    window().setGeometry(
        QRect(qRound(bounds.left()), qRound(bounds.top()), qRound(bounds.width()), qRound(bounds.height())));
}

void WindowManagerDesktopWindowHost::maximize()
{
    QWindow& target = window();
    // Adding the flag to the current states keeps the others, so a full-screen window stays full
    // screen.
    target.setWindowStates(target.windowStates() | Qt::WindowMaximized);
}

void WindowManagerDesktopWindowHost::unmaximize()
{
    QWindow& target = window();
    target.setWindowStates(target.windowStates() & ~Qt::WindowMaximized);
}

void WindowManagerDesktopWindowHost::setFullScreen(bool enabled)
{
    QWindow& target = window();
    target.setWindowStates(enabled ? target.windowStates() | Qt::WindowFullScreen
                                   : target.windowStates() & ~Qt::WindowFullScreen);
}

void WindowManagerDesktopWindowHost::dispose()
{
    // Listeners go even if the host was never initialized. After a dispose, ensureInitialized can
    // connect again, but listeners must be added anew.
    listeners_.clear();
    if (hostInitialized_) {
        for (const auto& connection : connections_) {
            QObject::disconnect(connection);
        }
        connections_.clear();
        hostInitialized_ = false;
    }
}

} // namespace quillory
