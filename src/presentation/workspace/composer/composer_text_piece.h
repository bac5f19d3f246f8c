#pragma once

#include "presentation/workspace/composer/composer_tab_placeholder.h"

#include <QTextCharFormat>

#include <optional>

namespace quillory {

// One stretch of the composer text drawn in one format: plain text, or a single tab drawn as a
// placeholder.
struct ComposerTextPiece {
    int start = 0;
    int length = 0;
    QTextCharFormat format;
    std::optional<ComposerTabPlaceholder> tabPlaceholder;

    bool operator==(const ComposerTextPiece&) const = default;
};

} // namespace quillory
