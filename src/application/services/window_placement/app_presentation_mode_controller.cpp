/*
 * Announces a new presentation mode to the views and then brings the window after it. setMode()
 * sets mode_ first and loops until settledMode_, the mode the window was last switched to, has
 * caught up. A call made while that loop runs only changes mode_ and leaves the move to the loop.
 */
#include "application/services/window_placement/app_presentation_mode_controller.h"

#include "application/services/window_placement/window_mode_geometry_coordinator.h"

namespace quillory {

AppPresentationModeController::AppPresentationModeController(WindowModeGeometryCoordinator& coordinator,
                                                             GeometryErrorHandler onGeometryError, QObject* parent)
    : QObject(parent)
    , coordinator_(coordinator)
    , onGeometryError_(std::move(onGeometryError))
{
}

AppPresentationModeController::~AppPresentationModeController() = default;

void AppPresentationModeController::setMode(AppPresentationMode next)
{
    if (isDisposed_ || next == mode_) {
        return;
    }
    const quint64 request = ++requestSerial_;
    mode_ = next;
    emit changed();
    if (settling_) {
        // The run already settling the window picks the new mode up when its switch is done.
        return;
    }
    // Raised only after the first changed(), so a setMode() called from a slot of that signal
    // settles the window itself, and the loop below then finds nothing left to do.
    settling_ = true;
    std::exception_ptr handlerFailure;
    while (!isDisposed_ && settledMode_ != mode_) {
        const AppPresentationMode outgoing = settledMode_;
        const AppPresentationMode incoming = mode_;
        // Recorded before the move, so a switch that fails counts as done; otherwise the loop
        // would try the same failing move forever.
        settledMode_ = incoming;
        try {
            coordinator_.switchMode(outgoing, incoming);
        } catch (...) {
            const auto failure = std::current_exception();
            if (onGeometryError_) {
                try {
                    onGeometryError_(failure);
                } catch (...) {
                    // Kept until the loop has ended, so that a throwing handler cannot leave
                    // settling_ set. If it throws more than once, the last exception is the one
                    // rethrown.
                    handlerFailure = std::current_exception();
                }
            }
        }
    }
    settling_ = false;
    if (!isDisposed_ && request == requestSerial_) {
        emit changed();
    }
    if (handlerFailure) {
        std::rethrow_exception(handlerFailure);
    }
}

void AppPresentationModeController::dispose()
{
    if (isDisposed_) {
        return;
    }
    isDisposed_ = true;
    ++requestSerial_;
    coordinator_.dispose();
}

} // namespace quillory
