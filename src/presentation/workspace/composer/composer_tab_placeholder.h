#pragma once

namespace quillory {

// An inline box that stands in for one tab character: as wide as the columns to the next tab
// stop, one line high, sitting on the text baseline.
struct ComposerTabPlaceholder {
    double width = 0;
    double height = 0;
    // Distance from the top of the box to the alphabetic baseline it is aligned to.
    double baseline = 0;

    bool operator==(const ComposerTabPlaceholder&) const = default;
};

} // namespace quillory
