/*
 * Saves the chosen theme as its catalogue name and turns that name back into an id on reading;
 * text that matches no theme reads as none, just like a missing or empty entry.
 */
#include "application/services/theme/preference_app_theme_preferences_store.h"

#include "application/services/theme/app_theme_catalog.h"
#include "infrastructure/preferences/preference_store.h"

namespace quillory {

std::optional<AppThemeId> PreferenceAppThemePreferencesStore::read()
{
    const auto name = preferences_.getString(storageKey);
    if (!name || name->isEmpty()) {
        return std::nullopt;
    }
    return AppThemeCatalog::parse(*name);
}

void PreferenceAppThemePreferencesStore::write(AppThemeId id)
{
    preferences_.setString(storageKey, AppThemeCatalog::nameOf(id));
}

} // namespace quillory
