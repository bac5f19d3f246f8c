#pragma once

#include "application/services/wallpaper/app_background_image_definition.h"

#include <vector>

namespace quillory {

// One section of the wallpaper menu: a family with its title and its pictures in display order.
struct AppBackgroundImageSectionDefinition {
    AppBackgroundImageCategory category;
    QString title;
    std::vector<AppBackgroundImageDefinition> images;
};

} // namespace quillory
