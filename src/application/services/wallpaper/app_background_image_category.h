#pragma once

#include <QString>

namespace quillory {

// The wallpaper families, in the order the menu lists them.
enum class AppBackgroundImageCategory { abstracts, nature, space };

// "abstract", "nature" or "space": the family's part of view keys.
inline QString appBackgroundImageCategoryKey(AppBackgroundImageCategory category)
{
    switch (category) {
    case AppBackgroundImageCategory::abstracts:
        return QStringLiteral("abstract");
    case AppBackgroundImageCategory::nature:
        return QStringLiteral("nature");
    case AppBackgroundImageCategory::space:
        return QStringLiteral("space");
    }
    return QStringLiteral("abstract");
}

} // namespace quillory
