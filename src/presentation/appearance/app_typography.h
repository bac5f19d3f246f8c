#pragma once

#include "presentation/appearance/app_text_style.h"

#include <QFont>

#include <optional>

namespace quillory {

// Sizes (in pixels), weights and letter spacing of the text styles.
class AppTypography {
public:
    AppTypography() = delete;

    // `base` gives the family; `weight` overrides the style's own (e.g. 800 for headings).
    static QFont font(AppTextStyle style, const QFont& base = QFont(), std::optional<int> weight = std::nullopt);
};

} // namespace quillory
