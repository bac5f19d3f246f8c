#pragma once

#include "application/services/theme/app_theme_id.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillory {

// Identity of the themes: their stored names and labels, in declaration order.
class AppThemeCatalog {
public:
    AppThemeCatalog() = delete;

    static const std::vector<AppThemeId>& ids();
    // The stored name, e.g. "neon".
    static QString nameOf(AppThemeId id);
    // The label shown to the user, e.g. "Neon" ("Pineaple" is spelled so).
    static QString labelOf(AppThemeId id);
    static bool isDark(AppThemeId id);
    // The id whose name equals the text exactly (case-sensitive), or none.
    static std::optional<AppThemeId> parse(const QString& name);
};

} // namespace quillory
