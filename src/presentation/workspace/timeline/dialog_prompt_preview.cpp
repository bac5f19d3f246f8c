/*
 * Turns a stored prompt into display text, lays it out in evenly spaced lines and draws it. The
 * constructor makes the projection and moves the search highlights into display offsets. A layout
 * must then be made or handed in before drawing, measuring or hit testing gives a result. Lookups
 * go through the projection in both directions: stored range to display runs to line boxes, and
 * point to display offset to stored offset.
 */
#include "presentation/workspace/timeline/dialog_prompt_preview.h"

#include "application/workspace/pane/dialog_prompt_display.h"
#include "presentation/widgets/highlighted_text_layout.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillory {

DialogPromptPreview::DialogPromptPreview(const QString& source, bool expanded, const QFont& font, qreal lineHeight,
                                         const std::vector<TextMatchHighlight>& sourceHighlights)
    : projection_(DialogPromptDisplay::projection(source, expanded))
    , font_(font)
    , lineHeight_(lineHeight)
{
    // One stored range can come back as several display runs, so a single highlight may add
    // several entries here, or none.
    for (const TextMatchHighlight& highlight : sourceHighlights) {
        for (const SearchTextRange& range : projection_.displayRangesForSourceRange({highlight.start, highlight.end})) {
            displayHighlights_.push_back({range.start, range.end, highlight.isActive, false});
        }
    }
}

DialogPromptPreview::~DialogPromptPreview() = default;

void DialogPromptPreview::layout(qreal width)
{
    layout_ = layOut(projection_.text(), font_, lineHeight_, width, displayHighlights_);
}

std::shared_ptr<const QTextLayout> DialogPromptPreview::layOut(const QString& displayText, const QFont& font,
                                                               qreal lineHeight, qreal width,
                                                               const std::vector<TextMatchHighlight>& displayHighlights)
{
    // Same length as the display text, so offsets hold; QTextLayout breaks only at the separator.
    QString shown = displayText;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    auto layout = std::make_shared<QTextLayout>(shown, font);
    // The card draws the layout its row was measured with: without its glyphs kept, the layout
    // lets them go at the end of the layout and every paint shapes the text once more.
    layout->setCacheEnabled(true);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setFormats(HighlightedTextLayout::highlightFormats(shown, displayHighlights));
    const qreal fontHeight = QFontMetricsF(font).height();
    layout->beginLayout();
    int lines = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        // A card narrower than its padding could ask for zero or less; one pixel still gives valid
        // lines.
        line.setLineWidth(std::max(width, 1.0));
        // Centres the font's height in the line slot: with a line height of 20 and a font height
        // of 16, the lines start at 2, 22, 42. A taller font gives a negative offset and overlaps
        // its neighbours evenly.
        line.setPosition(QPointF(0, lines * lineHeight + (lineHeight - fontHeight) / 2));
        ++lines;
    }
    layout->endLayout();
    return layout;
}

qreal DialogPromptPreview::height() const
{
    if (!layout_) {
        return 0;
    }
    // An empty text still takes one line. Rounding up keeps the last line whole: 3 lines of 20.5
    // give 62, not 61.5.
    return std::ceil(std::max(layout_->lineCount(), 1) * lineHeight_);
}

void DialogPromptPreview::draw(QPainter& painter, const QPointF& topLeft, const QColor& color) const
{
    if (!layout_) {
        return;
    }
    painter.save();
    painter.setPen(color);
    layout_->draw(&painter, topLeft);
    painter.restore();
}

void DialogPromptPreview::draw(QPainter& painter, const QPointF& topLeft, const QColor& color,
                               const SearchTextRange& selection, const QColor& selectionBackground,
                               const QColor& selectionText) const
{
    if (!layout_) {
        return;
    }
    // The selection is laid over the finished layout as an extra format at draw time, so changing
    // it needs no new layout and leaves a shared one untouched.
    QTextLayout::FormatRange selected;
    selected.start = selection.start;
    selected.length = selection.end - selection.start;
    selected.format.setBackground(selectionBackground);
    selected.format.setForeground(selectionText);
    painter.save();
    painter.setPen(color);
    layout_->draw(&painter, topLeft, {selected});
    painter.restore();
}

std::optional<QRectF> DialogPromptPreview::localRectForSourceRange(const SearchTextRange& sourceRange) const
{
    if (!layout_) {
        return std::nullopt;
    }
    std::optional<QRectF> united;
    for (const SearchTextRange& range : projection_.displayRangesForSourceRange(sourceRange)) {
        for (int index = 0; index < layout_->lineCount(); ++index) {
            const QTextLine line = layout_->lineAt(index);
            // Cuts the half-open run to this line. A run 10 to 30 on a line holding 20 to 45 gives
            // 20 to 30; a line it misses gives from >= to and is skipped.
            const int from = std::max(range.start, line.textStart());
            const int to = std::min(range.end, line.textStart() + line.textLength());
            if (from >= to) {
                continue;
            }
            const qreal left = line.cursorToX(from);
            const qreal right = line.cursorToX(to);
            // In right-to-left text the later offset lies further left, so the two edges are put
            // in order first.
            const QRectF box(QPointF(std::min(left, right), line.y()),
                             QPointF(std::max(left, right), line.y() + line.height()));
            united = united ? united->united(box) : box;
        }
    }
    return united;
}

std::optional<int> DialogPromptPreview::displayOffsetAt(const QPointF& localPoint, bool between) const
{
    if (!layout_ || layout_->lineCount() == 0) {
        return std::nullopt;
    }
    // A point below the text falls to the last line, and one above it matches the first line in
    // the loop.
    int lineIndex = layout_->lineCount() - 1;
    for (int index = 0; index < layout_->lineCount(); ++index) {
        const QTextLine line = layout_->lineAt(index);
        // A line owns its whole slot, including half of the spare height below it. At line height
        // 20, a 16 high line at y 2 ends at 2 + 16 + 2 = 20, so no point falls between two lines.
        if (localPoint.y() < line.y() + line.height() + (lineHeight_ - line.height()) / 2) {
            lineIndex = index;
            break;
        }
    }
    return layout_->lineAt(lineIndex).xToCursor(localPoint.x(), between ? QTextLine::CursorBetweenCharacters
                                                                        : QTextLine::CursorOnCharacter);
}

std::optional<int> DialogPromptPreview::sourceTextOffsetAt(const QPointF& localPoint) const
{
    const std::optional<int> displayOffset = displayOffsetAt(localPoint);
    if (!displayOffset.has_value()) {
        return std::nullopt;
    }
    return projection_.sourceTextOffsetForDisplayOffset(*displayOffset);
}

} // namespace quillory
