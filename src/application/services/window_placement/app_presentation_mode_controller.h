#pragma once

#include "application/services/window_placement/app_presentation_mode.h"

#include <QObject>

#include <exception>
#include <functional>

namespace quillory {

class WindowModeGeometryCoordinator;

// The presentation mode the views show. A change is announced at once (changed()); the window is
// then moved to the new mode's placement, and changed() is emitted once more when the window has
// settled. A mode changed again from inside a notification is settled by the same run, so the
// window never ends in a mode other than the one shown.
class AppPresentationModeController final : public QObject {
    Q_OBJECT

public:
    using GeometryErrorHandler = std::function<void(std::exception_ptr error)>;

    AppPresentationModeController(WindowModeGeometryCoordinator& coordinator, GeometryErrorHandler onGeometryError = {},
                                  QObject* parent = nullptr);
    ~AppPresentationModeController() override;

    AppPresentationMode mode() const { return mode_; }

    // Fails only when the geometry error handler itself throws; the failure of the window move
    // goes to the handler (or is dropped without one).
    void setMode(AppPresentationMode next);
    void enterNotepadMode() { setMode(AppPresentationMode::notepad); }
    void leaveNotepadMode() { setMode(AppPresentationMode::defaultWorkspace); }

    // Stops every later change and disposes the coordinator.
    void dispose();

signals:
    void changed();

private:
    WindowModeGeometryCoordinator& coordinator_;
    GeometryErrorHandler onGeometryError_;
    AppPresentationMode mode_ = AppPresentationMode::defaultWorkspace;
    AppPresentationMode settledMode_ = AppPresentationMode::defaultWorkspace;
    quint64 requestSerial_ = 0;
    bool settling_ = false;
    bool isDisposed_ = false;
};

} // namespace quillory
