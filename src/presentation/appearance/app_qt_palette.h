#pragma once

#include "application/services/theme/app_theme_data.h"

#include <QPalette>

namespace quillory {

// The Qt palette of a theme, so that stock widgets (labels, buttons, scroll bars, text fields)
// take the theme's window, surface, text, accent and tooltip colours.
class AppQtPalette {
public:
    AppQtPalette() = delete;

    static QPalette of(const AppThemeData& theme);
};

} // namespace quillory
