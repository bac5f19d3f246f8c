#pragma once

#include "application/services/window_placement/app_presentation_mode.h"
#include "application/services/window_placement/window_placement.h"

#include <optional>

namespace quillory {

// Where the window placement of each presentation mode is kept between runs.
class WindowPlacementStore {
public:
    virtual ~WindowPlacementStore() = default;

    // None when nothing usable is stored for the mode.
    virtual std::optional<WindowPlacement> read(AppPresentationMode mode) = 0;
    // Placements with invalid bounds are not written.
    virtual void write(AppPresentationMode mode, const WindowPlacement& placement) = 0;
};

} // namespace quillory
