#pragma once

#include "application/services/wallpaper/app_background_image_definition.h"

#include <QColor>

#include <cstdint>
#include <vector>

namespace quillory {

// What a wallpaper looks like, read from its id's words and its description: its colours (the
// colour words of the description in order), whether it is dark, and the motif that draws it.
struct WallpaperRecipe {
    enum class Motif { waves, folds, haze, mosaic, strokes, landscape, dunes, space };

    Motif motif = Motif::waves;
    std::vector<QColor> colors;
    bool dark = false;
    // Landscapes: water in the foreground, forest edges on the ridges.
    bool water = false;
    bool forest = false;
    // Space: a planet, rings around it, a spiral galaxy, an eclipse, two suns, a comet.
    bool planet = false;
    bool rings = false;
    bool spiral = false;
    bool eclipse = false;
    bool twinSuns = false;
    bool comet = false;
    // Seeds every random choice; the same row always gives the same picture.
    std::uint64_t seed = 0;

    static WallpaperRecipe of(const AppBackgroundImageDefinition& definition);
};

} // namespace quillory
