#pragma once

#include "application/services/status_colors/status_color_palette.h"

namespace quillory {

// Where the status colour palette is kept between runs.
class StatusColorPreferencesStore {
public:
    virtual ~StatusColorPreferencesStore() = default;

    // Never fails: whatever cannot be read falls back to the default colours.
    virtual StatusColorPalette read() = 0;
    virtual void write(const StatusColorPalette& palette) = 0;
};

} // namespace quillory
