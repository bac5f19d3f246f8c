#pragma once

#include "application/services/wallpaper/app_background_image_section_definition.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillory {

// Identity of the wallpapers. Every text derives from the id's camel-case words: the storage key
// "blue-hour-peaks", the label "Blue Hour Peaks", the picture
// "assets/images/theme_backgrounds/blue_hour_peaks_wallpaper.jpg".
class AppBackgroundImageCatalog {
public:
    AppBackgroundImageCatalog() = delete;

    static const std::vector<AppBackgroundImageId>& ids();
    static QString storageKeyOf(AppBackgroundImageId id);
    static QString labelOf(AppBackgroundImageId id);
    static QString assetPathOf(AppBackgroundImageId id);
    static AppBackgroundImageDefinition of(AppBackgroundImageId id);
    // Abstract, Nature and Space, each in the order the menu lists its pictures.
    static const std::vector<AppBackgroundImageSectionDefinition>& sections();
    // The first id in declaration order whose storage key equals the text exactly, or none.
    static std::optional<AppBackgroundImageId> parse(const QString& storageKey);
};

} // namespace quillory
