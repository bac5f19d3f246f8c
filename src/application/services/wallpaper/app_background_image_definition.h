#pragma once

#include "application/services/wallpaper/app_background_image_category.h"
#include "application/services/wallpaper/app_background_image_id.h"

#include <QString>

namespace quillory {

// One wallpaper as the menu shows it.
struct AppBackgroundImageDefinition {
    AppBackgroundImageId id;
    AppBackgroundImageCategory category;
    QString label;
    // One sentence, shown under the label.
    QString description;
    // Relative to the asset folder, e.g. "assets/images/theme_backgrounds/coral_flow_wallpaper.jpg".
    QString assetPath;
};

} // namespace quillory
