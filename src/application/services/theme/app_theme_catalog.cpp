#include "application/services/theme/app_theme_catalog.h"

#include <algorithm>
#include <array>

namespace quillory {
namespace {

struct ThemeIdentity {
    AppThemeId id;
    const char* name;
    const char* label;
    bool dark;
};

constexpr std::array<ThemeIdentity, 9> kThemes{{
    {AppThemeId::vibing, "vibing", "Vibing", false},
    {AppThemeId::pineaple, "pineaple", "Pineaple", false},
    {AppThemeId::lumen, "lumen", "Lumen", false},
    {AppThemeId::prism, "prism", "Prism", false},
    {AppThemeId::poenari, "poenari", "Poenari", true},
    {AppThemeId::neon, "neon", "Neon", true},
    {AppThemeId::aurelian, "aurelian", "Aurelian", true},
    {AppThemeId::amethyst, "amethyst", "Amethyst", true},
    {AppThemeId::aurora, "aurora", "Aurora", true},
}};

const ThemeIdentity& identityOf(AppThemeId id)
{
    return *std::find_if(kThemes.begin(), kThemes.end(), [id](const auto& theme) { return theme.id == id; });
}

} // namespace

const std::vector<AppThemeId>& AppThemeCatalog::ids()
{
    static const std::vector<AppThemeId> all = [] {
        std::vector<AppThemeId> result;
        for (const auto& theme : kThemes) {
            result.push_back(theme.id);
        }
        return result;
    }();
    return all;
}

QString AppThemeCatalog::nameOf(AppThemeId id)
{
    return QString::fromLatin1(identityOf(id).name);
}

QString AppThemeCatalog::labelOf(AppThemeId id)
{
    return QString::fromLatin1(identityOf(id).label);
}

bool AppThemeCatalog::isDark(AppThemeId id)
{
    return identityOf(id).dark;
}

std::optional<AppThemeId> AppThemeCatalog::parse(const QString& name)
{
    const auto it = std::find_if(kThemes.begin(), kThemes.end(),
                                 [&](const auto& theme) { return name == QLatin1String(theme.name); });
    return it == kThemes.end() ? std::nullopt : std::optional<AppThemeId>(it->id);
}

} // namespace quillory
