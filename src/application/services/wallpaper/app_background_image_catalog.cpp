/*
 * Describes the built-in background pictures from one table, in which a picture's id is its row
 * number. Storage key, label and file name are all derived from the row's camel-case name through
 * wordsOf(), and the category from the row's position. of() puts these together into a definition,
 * sections() groups the definitions for display, and parse() leads from a storage key back to the
 * id. Rows and enumerators must therefore stay in step, and inserting or moving a row also means
 * adjusting the position ranges in categoryAt() and sections().
 */
#include "application/services/wallpaper/app_background_image_catalog.h"

#include <QStringList>

#include <array>

namespace quillory {
namespace {

// Renaming a row changes its storage key, label and, softWaves apart, its file name together: a
// key stored under the old name no longer parses, and the picture file has to be renamed too.
struct WallpaperRow {
    // The id's own name; every derived text comes from its camel-case words.
    const char* name;
    // Read as UTF-8 in of(), whereas the name is read as Latin-1 and should stay plain ASCII
    // letters.
    const char* description;
};

// In declaration order.
constexpr std::array<WallpaperRow, 90> kWallpapers{{
    {"softWaves", "Soft white ridges with sculpted light."},
    {"coralFlow", "Warm coral curves with a cool skylight glow."},
    {"blueWaves", "Layered blue waves rolling under a bright haze."},
    {"solarTide", "Golden and tangerine swells lit like a sunrise tide."},
    {"violetNocturne", "Deep violet folds drifting through a quiet night."},
    {"jadeHaze", "Soft jade mist with pale green light pooling in the centre."},
    {"emberFlux", "Glowing ember streams twisting across a dark ground."},
    {"blushGeometry", "Blush pink planes meeting in calm, crisp angles."},
    {"cobaltMist", "Cobalt fog thinning into a cool silver sky."},
    {"orchidVeil", "Sheer orchid veils layered over a lavender glow."},
    {"candyNebula", "Candy pink and mint clouds swirling in a playful haze."},
    {"twilightPop", "Bold magenta and indigo bands of a vivid twilight."},
    {"midnightIris", "Iris purple ribbons glowing against midnight blue."},
    {"velvetStreaks", "Velvet wine streaks brushed across a dusky field."},
    {"roseCloud", "A rose-tinted cloud bank softly lit from within."},
    {"silverDrift", "Silver grey currents drifting over pale light."},
    {"scarletFlow", "Scarlet ribbons flowing over a deep crimson base."},
    {"neonRipple", "Electric cyan and pink ripples on a dark surface."},
    {"canyonGlow", "Terracotta waves glowing like sunlit canyon walls."},
    {"amberDepth", "Layers of amber sinking into warm brown depth."},
    {"inkedEmber", "Ink-black swirls lit by smouldering orange embers."},
    {"coralFoam", "Coral and cream foam lines washing across the frame."},
    {"copperCurrent", "Burnished copper currents with bronze highlights."},
    {"goldenVeil", "A golden veil of light falling over soft sand tones."},
    {"toffeeMist", "Creamy toffee haze blending into caramel shadows."},
    {"brushfireCanvas", "Fiery red and ochre strokes on a textured canvas."},
    {"mosaicEmber", "Warm ember tiles scattered in a loose mosaic."},
    {"harvestLines", "Warm ochre and brown brushstrokes with cozy depth."},
    {"mistyRiver", "A mist-wrapped river valley framed by deep forest."},
    {"pastelShore", "A pastel shoreline where pink sky meets calm water."},
    {"rockyCoast", "Dark rocky cliffs above a cold blue sea."},
    {"autumnPeaks", "Mountain ridges in rust and gold under an autumn sky."},
    {"desertGradient", "Rolling desert bands fading from sand to dusk."},
    {"twilightLake", "A still lake reflecting violet twilight and dark hills."},
    {"meadowBloom", "A green meadow dotted with soft spring blooms."},
    {"blueHourPeaks", "Layered peaks fading into the deep blue hour."},
    {"oceanHorizon", "A wide ocean horizon under a pale morning sky."},
    {"goldenDunes", "Golden dunes with long shadows at sunset."},
    {"amethystDrift", "Amethyst haze drifting in slow luminous folds."},
    {"sapphireVeil", "A sapphire veil rippling over a cool dark ground."},
    {"apricotFold", "Soft apricot folds catching warm morning light."},
    {"emeraldAura", "An emerald aura glowing through smooth green layers."},
    {"saffronDusk", "Saffron and plum bands of a warm dusk sky."},
    {"lilacReverie", "Dreamy lilac curves floating in pale light."},
    {"garnetSilk", "Garnet silk folds with a deep red sheen."},
    {"lagoonGlow", "Turquoise lagoon light shimmering in soft waves."},
    {"pearlReverie", "Pearly white ripples with a faint rainbow sheen."},
    {"indigoAura", "A glowing indigo aura fading into night blue."},
    {"celadonFold", "Gentle celadon folds with quiet porcelain light."},
    {"copperEclipse", "A copper ring of light eclipsed by dark bronze curves."},
    {"alpineStillness", "Snowy alpine peaks above a silent frozen valley."},
    {"cedarMist", "Cedar forest slopes disappearing into morning mist."},
    {"roseDunes", "Rose-tinted dunes curving under a hazy sky."},
    {"tidalGlass", "Glassy green tide water over smooth sand."},
    {"heatherHush", "Purple heather hills under a soft grey sky."},
    {"amberCanopy", "Sunlight filtering through an amber autumn canopy."},
    {"glacierBlue", "Icy blue glacier walls under a clear cold sky."},
    {"mossCascade", "A moss-lined cascade tumbling through green stone."},
    {"sakuraDawn", "Pink blossom hills glowing in the first light of dawn."},
    {"auroraPines", "Northern lights glowing above a dark pine forest."},
    {"fjordReverie", "A deep fjord between steep misty cliffs."},
    {"bambooLight", "Tall green bamboo stems in soft filtered light."},
    {"obsidianTide", "Black volcanic shore under a stormy slate tide."},
    {"crimsonMesa", "A crimson mesa standing in a hot desert evening."},
    {"lotusCalm", "A calm pond of pink lotus under a pale sky."},
    {"silverBirch", "Pale silver birches in a cool morning forest."},
    {"savannaGlow", "A golden savanna glowing under a wide evening sky."},
    {"verdantDelta", "Green river channels weaving through a lush delta."},
    {"fernGrotto", "A shaded grotto of ferns and trickling water."},
    {"palmCove", "A quiet turquoise cove beneath graceful palms and peach skies."},
    {"nebulaSilk", "Violet and turquoise nebula clouds glowing in deep space."},
    {"opalRings", "A ringed planet shimmering in opal light."},
    {"orbitalDawn", "A planet's rim lit by a rising distant sun."},
    {"lunarStillness", "A silent grey moon over a field of faint stars."},
    {"spiralReverie", "A luminous spiral galaxy turning in deep space."},
    {"solarEclipse", "A black sun ringed by a burning golden corona."},
    {"cometWhisper", "A pale comet tracing a soft arc through the stars."},
    {"crimsonOrbit", "A red planet circled by a glowing crimson ring."},
    {"amberNebula", "Amber and gold nebula clouds lit by young stars."},
    {"glacialMoon", "An icy blue moon above a frozen starlit haze."},
    {"velvetSingularity", "A dark singularity wrapped in violet velvet light."},
    {"sapphireGiant", "A huge sapphire planet rising over a star field."},
    {"roseNebula", "Rose and magenta nebula clouds in a starry void."},
    {"stardustArc", "An arc of glittering stardust across the dark."},
    {"auroraOrbit", "Green aurora light circling a night-side planet."},
    {"twinSuns", "Two suns setting together over a distant world."},
    {"celestialLagoon", "Teal nebula clouds pooling like a cosmic lagoon."},
    {"silentExpanse", "A vast quiet field of stars in deep blue space."},
    {"emberMoon", "A glowing ember-red moon in a smoky starfield."},
    {"pearlCluster", "Pearl stars nestled in luminous silver-blue and lilac nebula clouds."},
}};

// Splits the name before each capital and lowers every letter, so blueHourPeaks gives blue, hour,
// peaks. Capitals in a row would become words of one letter each. An id beyond the table makes
// at() throw std::out_of_range.
QStringList wordsOf(AppBackgroundImageId id)
{
    const QString name = QString::fromLatin1(kWallpapers.at(static_cast<std::size_t>(id)).name);
    QStringList words;
    QString word;
    for (const QChar ch : name) {
        // The test for an empty word keeps a name that starts with a capital from producing an
        // empty first word, which labelOf() could not index.
        if (ch.isUpper() && !word.isEmpty()) {
            words.append(word);
            word.clear();
        }
        word.append(ch.toLower());
    }
    // No capital follows the last word, so the loop leaves it pending and it is added here.
    words.append(word);
    return words;
}

// The boundaries repeat the layout of the table: 0 to 27 and 38 to 49 are abstract, 28 to 37 and
// 50 to 69 nature, and 70 onwards space. They have to agree with the ranges in sections(), or a
// picture would stand in a section that differs from its own category.
AppBackgroundImageCategory categoryAt(int position)
{
    if (position >= 70) {
        return AppBackgroundImageCategory::space;
    }
    // The open end is harmless because positions from 70 have already returned; 50 and above means
    // 50 to 69 here.
    if ((position >= 28 && position <= 37) || position >= 50) {
        return AppBackgroundImageCategory::nature;
    }
    return AppBackgroundImageCategory::abstracts;
}

// Positions in declaration order, inclusive ranges, in the order a section lists them.
struct PositionRange {
    int first;
    int last;
};

// Lists the pictures range by range as given, not sorted by position, so the caller sets the
// display order. Overlapping ranges would list a picture twice, and a position past the table
// would throw in of().
AppBackgroundImageSectionDefinition sectionOf(AppBackgroundImageCategory category, const QString& title,
                                              std::initializer_list<PositionRange> ranges)
{
    AppBackgroundImageSectionDefinition section{category, title, {}};
    for (const auto& range : ranges) {
        for (int position = range.first; position <= range.last; ++position) {
            section.images.push_back(AppBackgroundImageCatalog::of(static_cast<AppBackgroundImageId>(position)));
        }
    }
    return section;
}

} // namespace

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
// The size comes from the table, so a new row is picked up here by itself.
const std::vector<AppBackgroundImageId>& AppBackgroundImageCatalog::ids()
{
    static const std::vector<AppBackgroundImageId> all = [] {
        std::vector<AppBackgroundImageId> result;
        for (std::size_t index = 0; index < kWallpapers.size(); ++index) {
            result.push_back(static_cast<AppBackgroundImageId>(index));
        }
        return result;
    }();
    return all;
}

// Joins the lowered words with hyphens, so blueHourPeaks is stored as blue-hour-peaks. parse()
// compares against exactly this text, so another separator would make every stored key of more
// than one word unreadable.
QString AppBackgroundImageCatalog::storageKeyOf(AppBackgroundImageId id)
{
    return wordsOf(id).join(QLatin1Char('-'));
}

// Capitalises each word and joins them with blanks, as in Blue Hour Peaks. Indexing the first
// letter relies on wordsOf() giving no empty words, which holds as long as no name in the table is
// empty.
QString AppBackgroundImageCatalog::labelOf(AppBackgroundImageId id)
{
    QStringList words = wordsOf(id);
    for (auto& word : words) {
        word[0] = word[0].toUpper();
    }
    return words.join(QLatin1Char(' '));
}

// Gives a relative path with underscores between the words: blueHourPeaks becomes
// blue_hour_peaks_wallpaper.jpg in the directory below. Whether the file exists is not checked
// here.
QString AppBackgroundImageCatalog::assetPathOf(AppBackgroundImageId id)
{
    const QString directory = QStringLiteral("assets/images/theme_backgrounds/");
    // Soft Waves is the picture that first shipped with the Vibing theme and kept its file name.
    if (id == AppBackgroundImageId::softWaves) {
        // The exception covers the file name alone; the storage key is still soft-waves and the
        // label Soft Waves.
        return directory + QStringLiteral("vibing_light_wallpaper.jpg");
    }
    return directory + wordsOf(id).join(QLatin1Char('_')) + QStringLiteral("_wallpaper.jpg");
}

// Builds a fresh definition on each call, deriving its texts anew. The category comes from the
// position rather than from the row, so a picture placed in the wrong part of the table gets the
// wrong category without any error.
AppBackgroundImageDefinition AppBackgroundImageCatalog::of(AppBackgroundImageId id)
{
    const auto position = static_cast<std::size_t>(id);
    return {id, categoryAt(static_cast<int>(position)), labelOf(id),
            QString::fromUtf8(kWallpapers.at(position).description), assetPathOf(id)};
}

// The ranges cover each of the 90 positions exactly once: 40 abstract, 30 nature and 20 space
// pictures. A new row appears in ids() at once but in no section until a range includes it.
const std::vector<AppBackgroundImageSectionDefinition>& AppBackgroundImageCatalog::sections()
{
    // The range order is the display order: Abstract opens with coralFlow (1), goes on with 38 to
    // 49, then softWaves (0), and ends with 2 to 27. Nature likewise puts 50 to 69 between
    // mistyRiver (28) and the rest of the earlier group.
    static const std::vector<AppBackgroundImageSectionDefinition> all{
        sectionOf(AppBackgroundImageCategory::abstracts, QStringLiteral("Abstract"),
                  {{1, 1}, {38, 49}, {0, 0}, {2, 27}}),
        sectionOf(AppBackgroundImageCategory::nature, QStringLiteral("Nature"), {{28, 28}, {50, 69}, {29, 37}}),
        sectionOf(AppBackgroundImageCategory::space, QStringLiteral("Space"), {{70, 89}}),
    };
    return all;
}

// Derives the key of one id after another until one matches, so there is no second table to keep
// in step.
std::optional<AppBackgroundImageId> AppBackgroundImageCatalog::parse(const QString& storageKey)
{
    for (const auto id : ids()) {
        // The match is exact, letter case included: Soft-Waves or a key with blanks around it is
        // not found.
        if (storageKeyOf(id) == storageKey) {
            return id;
        }
    }
    // An unknown or empty key ends here, and the choice of a fallback picture is left to the
    // caller.
    return std::nullopt;
}

} // namespace quillory
