#pragma once

#include "application/services/theme/app_shadow.h"

#include <QColor>

#include <vector>

namespace quillory {

struct AppThemeData;

// The colours a focused search field draws with, from the theme's search attention glow (two
// gradient colours and a shadow colour): the outline of a focused field, the glow around it (a
// wide soft shadow below and a close halo between the two gradient colours) and the lighter
// shadows of its outline shell, all stronger in dark themes, where a faint glow would vanish.
struct SearchAttentionFocusPalette {
    QColor borderColor;
    std::vector<AppShadow> glowShadows;
    std::vector<AppShadow> shellShadows;

    static SearchAttentionFocusPalette resolve(const AppThemeData& theme);
};

} // namespace quillory
