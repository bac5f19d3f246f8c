#pragma once

#include "application/services/theme/quillory_theme_definition.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillory {

// The nine themes: their stored names, labels and built themes, in declaration order. Each theme
// is built once, at the first use of the catalogue.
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

    static const std::vector<QuilloryThemeDefinition>& all();
    static const QuilloryThemeDefinition& of(AppThemeId id);
    // Vibing: what a view gets when nothing tells it the window's theme.
    static const AppThemeData& fallbackTheme();
};

} // namespace quillory
