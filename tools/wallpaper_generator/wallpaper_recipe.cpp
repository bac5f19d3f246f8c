/*
 * Derives a wallpaper recipe from a catalogue row by matching words, with no randomness of its
 * own. The label and description are cut into lower-case words; these select colours from a table,
 * set the flags and, together with the category, choose the motif. A hash of the asset path and
 * description becomes the seed for later random choices. Editing a description can therefore
 * change colours, motif and seed at once.
 */
#include "wallpaper_recipe.h"

#include <QRegularExpression>

#include <array>
#include <utility>

namespace quillory {
namespace {

// Colour words of the descriptions and the colour each stands for.
const std::vector<std::pair<const char*, quint32>>& colorWords()
{
    // Built once, on first use. Keys must be lower-case letters only, because the text is lowered
    // and split at everything else. Matching is exact, which is why both gold and golden are
    // listed.
    static const std::vector<std::pair<const char*, quint32>> words{
        {"white", 0xFFF4F5F8},     {"coral", 0xFFFF7F66},     {"skylight", 0xFF9CC9F0},  {"blue", 0xFF3A6FD8},
        {"golden", 0xFFE8B04A},    {"gold", 0xFFE0B040},      {"tangerine", 0xFFF58A3C}, {"violet", 0xFF6A3FB5},
        {"jade", 0xFF3FA982},      {"green", 0xFF3E9A5C},     {"ember", 0xFFE0552B},     {"blush", 0xFFF2B8C2},
        {"pink", 0xFFF08CB0},      {"cobalt", 0xFF1F4FB8},    {"silver", 0xFFB8C0CC},    {"orchid", 0xFFC77DD4},
        {"lavender", 0xFFB9A6E8},  {"candy", 0xFFF77FBE},     {"mint", 0xFF8FE3C4},      {"magenta", 0xFFD0308E},
        {"indigo", 0xFF3B2F8F},    {"iris", 0xFF7A5CD0},      {"purple", 0xFF7340A8},    {"midnight", 0xFF141B3A},
        {"wine", 0xFF6E1F3A},      {"rose", 0xFFE07C94},      {"grey", 0xFF8A919C},      {"scarlet", 0xFFD82A2A},
        {"crimson", 0xFFB0183A},   {"red", 0xFFC83232},       {"cyan", 0xFF2FD3E0},      {"terracotta", 0xFFC8633F},
        {"amber", 0xFFE89A2C},     {"brown", 0xFF7A4E2E},     {"ink", 0xFF12141C},       {"orange", 0xFFF08030},
        {"cream", 0xFFF6E9D4},     {"copper", 0xFFC0703A},    {"bronze", 0xFF8C5A2B},    {"sand", 0xFFE3C99A},
        {"toffee", 0xFFB07848},    {"caramel", 0xFFC88A4A},   {"ochre", 0xFFCC8E2E},     {"peach", 0xFFF7B89A},
        {"turquoise", 0xFF30C6C0}, {"teal", 0xFF1E9A9A},      {"emerald", 0xFF1F9E6A},   {"saffron", 0xFFF2A33A},
        {"plum", 0xFF6B2F5E},      {"lilac", 0xFFC3A6E0},     {"garnet", 0xFF8A1C30},    {"pearl", 0xFFEAE6F0},
        {"celadon", 0xFFA9CDB3},   {"porcelain", 0xFFEEF2F0}, {"sapphire", 0xFF1E48A8},  {"amethyst", 0xFF8A5CC8},
        {"apricot", 0xFFF7B27A},   {"lagoon", 0xFF2DB5B0},    {"rainbow", 0xFFB5E0F0},   {"snowy", 0xFFEAF0F6},
        {"icy", 0xFFBFE3F2},       {"forest", 0xFF1F4A32},    {"mist", 0xFFCAD3D8},      {"heather", 0xFF9C7BAE},
        {"moss", 0xFF4F7A3A},      {"sunset", 0xFFF08A4A},    {"dusk", 0xFF6A4A7A},      {"dawn", 0xFFF6B8A8},
        {"sunlight", 0xFFF7D27A},  {"sky", 0xFF8EC1EA},       {"sea", 0xFF1F5E8A},       {"ocean", 0xFF2A6FA8},
        {"stormy", 0xFF4A5560},    {"slate", 0xFF56606E},     {"black", 0xFF0A0C10},     {"volcanic", 0xFF2A2A2E},
        {"aurora", 0xFF4AE39A},    {"lotus", 0xFFF2A0C0},     {"birches", 0xFFE8E8E2},   {"savanna", 0xFFD8A850},
        {"ferns", 0xFF3F7F3A},     {"palms", 0xFF2F7A4A},     {"bamboo", 0xFF6FA84A},    {"snow", 0xFFEEF3F8},
    };
    return words;
}

// Hashes the UTF-8 bytes, so the result is the same in every run, which a seeded hash would not
// promise. The unsigned cast stops bytes above 127 from being sign-extended.
std::uint64_t fnv1a(const QString& text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char byte : text.toUtf8()) {
        hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ull;
    }
    return hash;
}

// Compares whole words: "mist" does not match "misty", so each wanted form has to be listed.
bool mentions(const QStringList& words, std::initializer_list<const char*> any)
{
    for (const char* word : any) {
        if (words.contains(QString::fromLatin1(word))) {
            return true;
        }
    }
    return false;
}

} // namespace

WallpaperRecipe WallpaperRecipe::of(const AppBackgroundImageDefinition& definition)
{
    WallpaperRecipe recipe;
    // The separator keeps the two parts distinct when text moves between them. The label is left
    // out, so renaming it keeps the seed, though its words can still affect colours and flags.
    recipe.seed = fnv1a(definition.assetPath + QLatin1Char('|') + definition.description);

    const QString text = (definition.label + QLatin1Char(' ') + definition.description).toLower();
    // Splits at anything but a to z: "Deep-blue Ridge 2" gives deep, blue and ridge.
    const QStringList words = text.split(QRegularExpression(QStringLiteral("[^a-z]+")), Qt::SkipEmptyParts);
    for (const auto& word : words) {
        for (const auto& [name, color] : colorWords()) {
            // Colours keep the order of the words, label first, and stop at five. A repeated word
            // is added again and so gains weight.
            if (word == QLatin1String(name) && recipe.colors.size() < 5) {
                recipe.colors.push_back(QColor::fromRgba(color));
            }
        }
    }
    // Guarantees at least one colour, which the painter needs because it wraps its index by the
    // list's size. The hue comes from the seed, so it is stable for the row.
    if (recipe.colors.empty()) {
        recipe.colors.push_back(QColor::fromHsv(static_cast<int>(recipe.seed % 360), 140, 200));
    }
    recipe.dark = mentions(words, {"dark", "night", "deep", "black", "midnight", "ink", "inked", "obsidian", "smoky"});
    recipe.water = mentions(words, {"river", "lake", "sea", "ocean", "cove", "lagoon", "fjord", "shore", "shoreline",
                                    "coast", "tide", "pond", "water", "delta", "cascade", "glacier"});
    // Some words count twice: "bamboo" sets this flag and also adds its colour.
    recipe.forest = mentions(words, {"forest", "pine", "pines", "cedar", "canopy", "bamboo", "birches", "palms"});

    switch (definition.category) {
    case AppBackgroundImageCategory::space:
        recipe.motif = Motif::space;
        recipe.dark = true;
        // Must be set before rings and planet, which both depend on it.
        recipe.eclipse = mentions(words, {"eclipse", "singularity"});
        // An eclipse is its own centrepiece: its corona is the ring.
        recipe.rings = !recipe.eclipse && mentions(words, {"rings", "ringed", "ring", "orbit"});
        // Rings imply a planet, since the painter draws them only as part of one.
        recipe.planet = !recipe.eclipse && (recipe.rings || mentions(words, {"planet", "moon", "giant", "rim"}));
        recipe.spiral = mentions(words, {"spiral", "galaxy"});
        recipe.twinSuns = mentions(words, {"suns"});
        recipe.comet = mentions(words, {"comet", "arc"});
        break;
    case AppBackgroundImageCategory::nature:
        recipe.motif = mentions(words, {"dunes", "desert", "savanna"}) ? Motif::dunes : Motif::landscape;
        break;
    case AppBackgroundImageCategory::abstracts:
        // The first matching group wins, so the order matters: "glow on silk folds" becomes folds,
        // not haze, and a text matching no group gets waves.
        if (mentions(words, {"mosaic", "tiles", "geometry", "planes"})) {
            recipe.motif = Motif::mosaic;
        } else if (mentions(words, {"brushstrokes", "strokes", "canvas", "streaks", "lines"})) {
            recipe.motif = Motif::strokes;
        } else if (mentions(words, {"fold", "folds", "silk", "veil", "veils", "ribbons"})) {
            recipe.motif = Motif::folds;
        } else if (mentions(words, {"mist", "haze", "fog", "cloud", "clouds", "aura", "glow", "depth", "nebula"})) {
            recipe.motif = Motif::haze;
        } else {
            recipe.motif = Motif::waves;
        }
        break;
    }
    return recipe;
}

} // namespace quillory
