#pragma once

#include "application/services/theme/app_theme_data.h"
#include "application/services/theme/app_theme_id.h"

namespace quillory {

// Turns each theme's few colours into a complete theme. The light themes are rows of constants
// (Pineaple's derived from one blue); the dark ones share one foundation and differ by an accent
// pack.
class AppThemeBuilder {
public:
    AppThemeBuilder() = delete;

    static AppThemeData build(AppThemeId id);
};

} // namespace quillory
