#pragma once

#include "core/utils/text_match_highlight.h"

#include <QFont>
#include <QString>

#include <limits>
#include <optional>
#include <vector>

namespace quillory {

// Sizes of a text laid out left to right in a font, as the list's painters lay it out, so that a
// row's height is known without building anything. Heights are whole pixels, rounded up.
class TextMeasurement {
public:
    TextMeasurement() = delete;

    static constexpr qreal kUnbounded = std::numeric_limits<qreal>::infinity();

    // With maxLines 1 the height of one line whatever the text; with an ellipsis the text stops
    // after maxLines lines.
    static int height(const QFont& font, const QString& text, std::optional<int> maxLines = std::nullopt,
                      qreal maxWidth = kUnbounded);
    static qreal width(const QFont& font, const QString& text);
    // The lines the text takes when wrapped at `maxWidth` (at least 1), stopping at maxLines.
    static int lineCount(const QFont& font, const QString& text, qreal maxWidth,
                         std::optional<int> maxLines = std::nullopt);
    // Whether a highlight ends beyond what one line cut with "..." shows at `maxWidth`.
    static bool matchWouldOverflow(const std::vector<TextMatchHighlight>& highlights, const QFont& font,
                                   const QString& text, qreal maxWidth);
};

} // namespace quillory
