/*
 * Keeps the wallpaper choice as one text in the general preference store, under one fixed key.
 */
#pragma once

#include "application/services/wallpaper/app_background_image_preferences_store.h"

#include <QString>

namespace quillory {

class PreferenceStore;

// The wallpaper's storage key, or "none", under "app.selectedBackgroundImage".
class PreferenceAppBackgroundImagePreferencesStore final : public AppBackgroundImagePreferencesStore {
public:
    static inline const QString storageKey = QStringLiteral("app.selectedBackgroundImage");
    // Shares its value space with the wallpapers' storage keys, so no wallpaper may have the key
    // "none": read() tests for this word before it parses.
    static inline const QString noneValue = QStringLiteral("none");

    explicit PreferenceAppBackgroundImagePreferencesStore(PreferenceStore& preferences)
        : preferences_(preferences)
    {
    }

    AppBackgroundImagePreference read() override;
    void write(std::optional<AppBackgroundImageId> id) override;

private:
    // Only referenced, so the preference store must outlive this object.
    PreferenceStore& preferences_;
};

} // namespace quillory
