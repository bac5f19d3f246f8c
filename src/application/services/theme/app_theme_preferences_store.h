#pragma once

#include "application/services/theme/app_theme_id.h"

#include <optional>

namespace quillory {

// Where the chosen theme is kept between runs.
class AppThemePreferencesStore {
public:
    virtual ~AppThemePreferencesStore() = default;

    // The stored theme, or none when nothing usable is stored.
    virtual std::optional<AppThemeId> read() = 0;
    virtual void write(AppThemeId id) = 0;
};

} // namespace quillory
