#pragma once

#include "application/services/wallpaper/app_background_image_id.h"

#include <optional>

namespace quillory {

// What the wallpaper preference holds. {true, none} is an explicit choice of no wallpaper;
// {false, none} means nothing usable was stored.
struct AppBackgroundImagePreference {
    bool hasValue = false;
    std::optional<AppBackgroundImageId> id;

    bool operator==(const AppBackgroundImagePreference&) const = default;
};

} // namespace quillory
