#pragma once

#include "application/services/window_placement/window_placement_store.h"

#include <QString>

namespace quillory {

class PreferenceStore;

// One JSON object text per mode under "app.windowPlacement.v1.<mode>", with the members "left",
// "top", "width", "height" (floating-point numbers) and "maximized" (a boolean), in that order.
class PreferenceWindowPlacementStore final : public WindowPlacementStore {
public:
    static QString storageKeyFor(AppPresentationMode mode);

    explicit PreferenceWindowPlacementStore(PreferenceStore& preferences)
        : preferences_(preferences)
    {
    }

    std::optional<WindowPlacement> read(AppPresentationMode mode) override;
    void write(AppPresentationMode mode, const WindowPlacement& placement) override;

private:
    PreferenceStore& preferences_;
};

} // namespace quillory
