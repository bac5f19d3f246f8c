#include "application/services/wallpaper/app_background_image_catalog.h"

#include <QStringList>

#include <array>

namespace quillory {
namespace {

// The ids' own names, in declaration order; every derived text comes from their words.
constexpr std::array<const char*, 90> kIdNames{{
    "softWaves",    "coralFlow",       "blueWaves",         "solarTide",     "violetNocturne", "jadeHaze",
    "emberFlux",    "blushGeometry",   "cobaltMist",        "orchidVeil",    "candyNebula",    "twilightPop",
    "midnightIris", "velvetStreaks",   "roseCloud",         "silverDrift",   "scarletFlow",    "neonRipple",
    "canyonGlow",   "amberDepth",      "inkedEmber",        "coralFoam",     "copperCurrent",  "goldenVeil",
    "toffeeMist",   "brushfireCanvas", "mosaicEmber",       "harvestLines",  "mistyRiver",     "pastelShore",
    "rockyCoast",   "autumnPeaks",     "desertGradient",    "twilightLake",  "meadowBloom",    "blueHourPeaks",
    "oceanHorizon", "goldenDunes",     "amethystDrift",     "sapphireVeil",  "apricotFold",    "emeraldAura",
    "saffronDusk",  "lilacReverie",    "garnetSilk",        "lagoonGlow",    "pearlReverie",   "indigoAura",
    "celadonFold",  "copperEclipse",   "alpineStillness",   "cedarMist",     "roseDunes",      "tidalGlass",
    "heatherHush",  "amberCanopy",     "glacierBlue",       "mossCascade",   "sakuraDawn",     "auroraPines",
    "fjordReverie", "bambooLight",     "obsidianTide",      "crimsonMesa",   "lotusCalm",      "silverBirch",
    "savannaGlow",  "verdantDelta",    "fernGrotto",        "palmCove",      "nebulaSilk",     "opalRings",
    "orbitalDawn",  "lunarStillness",  "spiralReverie",     "solarEclipse",  "cometWhisper",   "crimsonOrbit",
    "amberNebula",  "glacialMoon",     "velvetSingularity", "sapphireGiant", "roseNebula",     "stardustArc",
    "auroraOrbit",  "twinSuns",        "celestialLagoon",   "silentExpanse", "emberMoon",      "pearlCluster",
}};

QStringList wordsOf(AppBackgroundImageId id)
{
    const QString name = QString::fromLatin1(kIdNames.at(static_cast<std::size_t>(id)));
    QStringList words;
    QString word;
    for (const QChar ch : name) {
        if (ch.isUpper() && !word.isEmpty()) {
            words.append(word);
            word.clear();
        }
        word.append(ch.toLower());
    }
    words.append(word);
    return words;
}

} // namespace

const std::vector<AppBackgroundImageId>& AppBackgroundImageCatalog::ids()
{
    static const std::vector<AppBackgroundImageId> all = [] {
        std::vector<AppBackgroundImageId> result;
        for (std::size_t index = 0; index < kIdNames.size(); ++index) {
            result.push_back(static_cast<AppBackgroundImageId>(index));
        }
        return result;
    }();
    return all;
}

QString AppBackgroundImageCatalog::storageKeyOf(AppBackgroundImageId id)
{
    return wordsOf(id).join(QLatin1Char('-'));
}

QString AppBackgroundImageCatalog::labelOf(AppBackgroundImageId id)
{
    QStringList words = wordsOf(id);
    for (auto& word : words) {
        word[0] = word[0].toUpper();
    }
    return words.join(QLatin1Char(' '));
}

QString AppBackgroundImageCatalog::assetPathOf(AppBackgroundImageId id)
{
    const QString directory = QStringLiteral("assets/images/theme_backgrounds/");
    // Soft Waves is the picture that first shipped with the Vibing theme and kept its file name.
    if (id == AppBackgroundImageId::softWaves) {
        return directory + QStringLiteral("vibing_light_wallpaper.jpg");
    }
    return directory + wordsOf(id).join(QLatin1Char('_')) + QStringLiteral("_wallpaper.jpg");
}

std::optional<AppBackgroundImageId> AppBackgroundImageCatalog::parse(const QString& storageKey)
{
    for (const auto id : ids()) {
        if (storageKeyOf(id) == storageKey) {
            return id;
        }
    }
    return std::nullopt;
}

} // namespace quillory
