#pragma once

#include <algorithm>
#include <optional>

namespace quillory {

// One drag on the composer's toolbar, measured when it began: dragging up makes the panel taller;
// dragging it below the collapse threshold minimises it, and back up within the same drag
// restores it at the dragged height.
struct ComposerResizeSession {
    double startHeight = 0;
    // The panel without its body.
    double minimumHeight = 0;
    double maximumHeight = 0;
    double collapseThreshold = 0;

    struct Result {
        bool collapse = false;
        std::optional<double> bodyHeight;
        bool operator==(const Result&) const = default;
    };

    Result resultForDragDelta(double delta) const
    {
        const double panelHeight = std::clamp(startHeight - delta, minimumHeight, maximumHeight);
        const double bodyHeight = std::max(0.0, panelHeight - minimumHeight);
        if (bodyHeight < collapseThreshold) {
            return {true, std::nullopt};
        }
        return {false, bodyHeight};
    }
};

} // namespace quillory
