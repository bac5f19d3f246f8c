#pragma once

namespace quillory {

// The program's text styles, from the largest title to the smallest label.
enum class AppTextStyle {
    titleLarge,
    titleMedium,
    titleSmall,
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
    labelMedium,
    labelSmall
};

} // namespace quillory
