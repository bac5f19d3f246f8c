#pragma once

#include "application/services/wallpaper/app_background_image_id.h"

#include <QMetaType>

#include <optional>

namespace quillory {

// What the wallpaper menu returns when the user picks: a wallpaper, or none for no wallpaper. A
// dismissed menu returns no selection at all.
struct AppBackgroundImageMenuSelection {
    std::optional<AppBackgroundImageId> imageId;

    bool operator==(const AppBackgroundImageMenuSelection&) const = default;
};

} // namespace quillory

Q_DECLARE_METATYPE(quillory::AppBackgroundImageMenuSelection)
