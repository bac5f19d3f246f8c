/*
 * Offers the same drawing for a single use: each draw() call shapes the text afresh and discards
 * the result, so repeated painting is cheaper with a kept HighlightedTextLayout.
 */
#include "presentation/widgets/highlighted_text_painter.h"

#include "presentation/widgets/highlighted_text_layout.h"

#include <QFontMetricsF>

namespace quillory {

bool HighlightedTextPainter::isElided(const QFont& font, const QString& text, qreal width)
{
    // Text exactly as wide as the limit still fits.
    return QFontMetricsF(font).horizontalAdvance(text) > width;
}

void HighlightedTextPainter::draw(QPainter& painter, const QRectF& rect, const QFont& font, const QColor& color,
                                  const QString& text, const std::vector<TextMatchHighlight>& highlights, int maxLines,
                                  qreal lineHeight)
{
    HighlightedTextLayout(rect.size(), font, text, highlights, maxLines, lineHeight)
        .draw(painter, rect.topLeft(), color);
}

} // namespace quillory
