#pragma once

#include "infrastructure/windowing/window_snapshot.h"
#include "infrastructure/windowing/window_work_area.h"

#include <vector>

namespace quillory {

class DesktopWindowHostListener;

// The program's only access to its window and to the list of displays. Failures of the platform
// are thrown to the caller unchanged.
class DesktopWindowHost {
public:
    virtual ~DesktopWindowHost() = default;

    // Starts listening to the window; later calls do nothing.
    virtual void ensureInitialized() = 0;
    // A listener is held once; listeners added or removed during a notification count from the next one.
    virtual void addListener(DesktopWindowHostListener* listener) = 0;
    virtual void removeListener(DesktopWindowHostListener* listener) = 0;

    virtual WindowSnapshot snapshot() = 0;
    // One work area per display, in the display list's order.
    virtual std::vector<WindowWorkArea> workAreas() = 0;

    virtual void setBounds(const QRectF& bounds) = 0;
    virtual void maximize() = 0;
    virtual void unmaximize() = 0;
    virtual void setFullScreen(bool enabled) = 0;

    // Drops every listener and stops listening to the window.
    virtual void dispose() = 0;
};

} // namespace quillory
