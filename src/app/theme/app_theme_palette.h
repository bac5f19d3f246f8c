#pragma once

#include "application/services/theme/app_theme_id.h"

#include <QPalette>

namespace quillory {

// The Qt palette of a theme: the window, surfaces, text, accent and tooltip colours of its
// palette. The full theme (tokens, component styles, typography) is built on top of this.
QPalette appThemePalette(AppThemeId id);

} // namespace quillory
