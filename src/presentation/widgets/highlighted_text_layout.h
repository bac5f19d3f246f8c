#pragma once

#include "core/utils/text_match_highlight.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <vector>

class QPainter;

namespace quillory {

// Plain text (never rich text) with its search matches behind it, laid out once for a box's size
// and cut with "..." after `maxLines` lines, then drawn wherever a box of that size stands: shaping
// the text is most of what drawing it costs, and a list repaints the same rows again and again.
class HighlightedTextLayout {
public:
    // Lines start at the top of the box, `lineHeight` apart (the font's height when 0).
    HighlightedTextLayout(const QSizeF& size, const QFont& font, const QString& text,
                          const std::vector<TextMatchHighlight>& highlights, int maxLines, qreal lineHeight = 0);
    ~HighlightedTextLayout();
    HighlightedTextLayout(HighlightedTextLayout&&) noexcept;
    HighlightedTextLayout& operator=(HighlightedTextLayout&&) noexcept;

    // Draws the text in `color` inside the box whose top left corner is `topLeft`.
    void draw(QPainter& painter, const QPointF& topLeft, const QColor& color) const;

    // The matches of `text` as layout formats, each with its background and the text colour that
    // reads on it; the other layouts of highlighted text add them to their own formats.
    static QList<QTextLayout::FormatRange> highlightFormats(const QString& text,
                                                            const std::vector<TextMatchHighlight>& highlights);

private:
    QSizeF size_;
    // The lines as laid out; when the text overflows, all of them but the last are drawn from here.
    std::unique_ptr<QTextLayout> layout_;
    int lineCount_ = 0;
    // The last line cut with "...", when the text overflows.
    std::unique_ptr<QTextLayout> cutLine_;
};

} // namespace quillory
