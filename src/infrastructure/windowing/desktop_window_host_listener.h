#pragma once

namespace quillory {

// What the window host reports of the window.
class DesktopWindowHostListener {
public:
    virtual ~DesktopWindowHostListener() = default;

    // The window is being moved or resized.
    virtual void onWindowGeometryChanged() = 0;
    // A move or a resize has ended.
    virtual void onWindowGeometryChangeEnded() = 0;
    virtual void onWindowMaximized() = 0;
    virtual void onWindowUnmaximized() = 0;
    // The window lost the focus.
    virtual void onWindowBlurred() = 0;
};

} // namespace quillory
