/*
 * Translates between the optional wallpaper id and the single text kept in the preference store,
 * with a reserved word for the explicit choice of none.
 */
#include "application/services/wallpaper/preference_app_background_image_preferences_store.h"

#include "application/services/wallpaper/app_background_image_catalog.h"
#include "infrastructure/preferences/preference_store.h"

namespace quillory {

AppBackgroundImagePreference PreferenceAppBackgroundImagePreferencesStore::read()
{
    const auto text = preferences_.getString(storageKey);
    if (!text || text->isEmpty()) {
        return {};
    }
    if (*text == noneValue) {
        return {true, std::nullopt};
    }
    // A text that matches no wallpaper's key reads as {false, none}, just like an absent entry, so
    // the caller applies its default.
    const auto id = AppBackgroundImageCatalog::parse(*text);
    return id ? AppBackgroundImagePreference{true, id} : AppBackgroundImagePreference{};
}

void PreferenceAppBackgroundImagePreferencesStore::write(std::optional<AppBackgroundImageId> id)
{
    preferences_.setString(storageKey, id ? AppBackgroundImageCatalog::storageKeyOf(*id) : noneValue);
}

} // namespace quillory
