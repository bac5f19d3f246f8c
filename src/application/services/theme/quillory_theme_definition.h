#pragma once

#include "application/services/theme/app_theme_data.h"
#include "application/services/theme/app_theme_id.h"

#include <QString>

namespace quillory {

// One theme of the catalogue: its id, the label the user sees and the built theme.
struct QuilloryThemeDefinition {
    AppThemeId id;
    QString label;
    AppThemeData theme;
};

} // namespace quillory
