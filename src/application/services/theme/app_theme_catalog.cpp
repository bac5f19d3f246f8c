/*
 * Keeps one constant table of ids, stored names and labels, and answers the catalogue's lookups
 * from it. Names and labels come straight from the table, while brightness and theme data come
 * from definitions that AppThemeBuilder makes on the first call that needs them. Those definitions
 * sit in a function-local static, so the references handed out stay valid while the program runs.
 */
#include "application/services/theme/app_theme_catalog.h"

#include "application/services/theme/app_theme_builder.h"

#include <algorithm>
#include <array>

namespace quillory {
namespace {

struct ThemeIdentity {
    AppThemeId id;
    const char* name;
    const char* label;
};

// Rows must stay in the enum's declaration order, because of() uses the id's number as an index:
// poenari has the value 4 and so must be the fifth row.
constexpr std::array<ThemeIdentity, 9> kThemes{{
    {AppThemeId::vibing, "vibing", "Vibing"},
    {AppThemeId::pineaple, "pineaple", "Pineaple"},
    {AppThemeId::lumen, "lumen", "Lumen"},
    {AppThemeId::prism, "prism", "Prism"},
    {AppThemeId::poenari, "poenari", "Poenari"},
    {AppThemeId::neon, "neon", "Neon"},
    {AppThemeId::aurelian, "aurelian", "Aurelian"},
    {AppThemeId::amethyst, "amethyst", "Amethyst"},
    {AppThemeId::aurora, "aurora", "Aurora"},
}};

const ThemeIdentity& identityOf(AppThemeId id)
{
    // Precondition: the id has a row in kThemes, as the search result is dereferenced directly.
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
    // Needs the built theme, so the first call builds all nine definitions, unlike nameOf() and
    // labelOf().
    return of(id).theme.isDark();
}

const std::vector<QuilloryThemeDefinition>& AppThemeCatalog::all()
{
    static const std::vector<QuilloryThemeDefinition> definitions = [] {
        std::vector<QuilloryThemeDefinition> result;
        for (const auto& theme : kThemes) {
            result.push_back({theme.id, QString::fromLatin1(theme.label), AppThemeBuilder::build(theme.id)});
        }
        return result;
    }();
    return definitions;
}

const QuilloryThemeDefinition& AppThemeCatalog::of(AppThemeId id)
{
    // The catalogue lists the ids in declaration order, so the id's index finds its definition.
    return all().at(static_cast<std::size_t>(id));
}

const AppThemeData& AppThemeCatalog::fallbackTheme()
{
    return of(AppThemeId::vibing).theme;
}

std::optional<AppThemeId> AppThemeCatalog::parse(const QString& name)
{
    const auto it = std::find_if(kThemes.begin(), kThemes.end(),
                                 [&](const auto& theme) { return name == QLatin1String(theme.name); });
    return it == kThemes.end() ? std::nullopt : std::optional<AppThemeId>(it->id);
}

} // namespace quillory
