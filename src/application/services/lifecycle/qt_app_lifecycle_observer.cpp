/*
 * Turns Qt's application state changes into lifecycle states and announces a state only when it
 * differs from the last one. Both connections end in take(), the one writer of the state after
 * construction, and detached is final there.
 */
#include "application/services/lifecycle/qt_app_lifecycle_observer.h"

namespace quillory {

QtAppLifecycleObserver::QtAppLifecycleObserver(QGuiApplication& application, QObject* parent)
    : AppLifecycleObserver(parent)
    , state_(stateFor(QGuiApplication::applicationState()))
{
    // The starting state is set in the initializer list, so it emits no signal; a listener that
    // needs it asks currentState().
    connect(&application, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { take(stateFor(state)); });
    connect(&application, &QCoreApplication::aboutToQuit, this, [this] { take(AppLifecycleState::detached); });
}

AppLifecycleState QtAppLifecycleObserver::stateFor(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        return AppLifecycleState::resumed;
    case Qt::ApplicationInactive:
        return AppLifecycleState::inactive;
    case Qt::ApplicationHidden:
        return AppLifecycleState::hidden;
    case Qt::ApplicationSuspended:
        return AppLifecycleState::paused;
    }
    // Reached only by a value outside the four enumerators.
    return AppLifecycleState::inactive;
}

void QtAppLifecycleObserver::take(AppLifecycleState state)
{
    // Window focus may still change while the application shuts down; it is quitting all the same.
    if (state_ == AppLifecycleState::detached || state == state_) {
        return;
    }
    // Stored before the signal, so a slot that calls currentState() already reads the new state.
    state_ = state;
    emit stateChanged(state);
}

} // namespace quillory
