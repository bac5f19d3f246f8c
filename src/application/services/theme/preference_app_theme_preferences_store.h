/*
 * Declares the theme store that is backed by the preferences. It keeps only a reference, so the
 * PreferenceStore passed in must outlive it.
 */
#pragma once

#include "application/services/theme/app_theme_preferences_store.h"

#include <QString>

namespace quillory {

class PreferenceStore;

// The theme's name under "app.selectedTheme".
class PreferenceAppThemePreferencesStore final : public AppThemePreferencesStore {
public:
    // Reading and writing share this key; under a changed key, choices saved earlier would no
    // longer be found.
    static inline const QString storageKey = QStringLiteral("app.selectedTheme");

    explicit PreferenceAppThemePreferencesStore(PreferenceStore& preferences)
        : preferences_(preferences)
    {
    }

    std::optional<AppThemeId> read() override;
    void write(AppThemeId id) override;

private:
    PreferenceStore& preferences_;
};

} // namespace quillory
