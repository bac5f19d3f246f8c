#pragma once

#include "core/utils/text_match_highlight.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

namespace quillory {

// Draws plain text (never rich text) with its search matches behind it, cut with "..." after
// `maxLines` lines.
class HighlightedTextPainter {
public:
    HighlightedTextPainter() = delete;

    // Lines start at the top of `rect`, `lineHeight` apart (the font's height when 0).
    static void draw(QPainter& painter, const QRectF& rect, const QFont& font, const QColor& color, const QString& text,
                     const std::vector<TextMatchHighlight>& highlights, int maxLines, qreal lineHeight = 0);
    // Whether the text needs more than one line at `width`.
    static bool isElided(const QFont& font, const QString& text, qreal width);
};

} // namespace quillory
