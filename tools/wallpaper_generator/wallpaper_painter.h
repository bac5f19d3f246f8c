#pragma once

#include "wallpaper_recipe.h"

#include <QImage>

namespace quillory {

// Draws one wallpaper from its recipe. Every random choice comes from the recipe's seed, so the
// same recipe and size always give the same pixels.
class WallpaperPainter {
public:
    WallpaperPainter() = delete;

    static QImage paint(const WallpaperRecipe& recipe, const QSize& size);
};

} // namespace quillory
