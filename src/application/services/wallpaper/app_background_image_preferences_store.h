#pragma once

#include "application/services/wallpaper/app_background_image_preference.h"

namespace quillory {

// Where the chosen wallpaper (or the choice of none) is kept between runs.
class AppBackgroundImagePreferencesStore {
public:
    virtual ~AppBackgroundImagePreferencesStore() = default;

    virtual AppBackgroundImagePreference read() = 0;
    // None stores the explicit choice of no wallpaper.
    virtual void write(std::optional<AppBackgroundImageId> id) = 0;
};

} // namespace quillory
