/*
 * Lays out notes once, in the constructor, as a single wrapped paragraph on a fixed line grid;
 * drawing, height and link lookup then read that finished layout. Links come from the segments,
 * whose offsets index the original notes, so the laid-out text must keep the same character
 * positions. Lookup goes from point to line, then to character offset, then to the segment holding
 * it.
 */
#include "presentation/workspace/timeline/notes_text_layout.h"

#include "presentation/widgets/highlighted_text_layout.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quillory {
namespace {

QString notesParagraphText(const QString& notes)
{
    QString shown = notes;
    // One character replaces one character, so line breaks show without shifting segment or
    // highlight offsets.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return shown;
}

} // namespace

NotesTextLayout::NotesTextLayout(const QString& notes, const QFont& font, qreal lineHeight, qreal width,
                                 const QColor& linkColor, const std::vector<TextMatchHighlight>& highlights)
    : segments_(NotesTextSegments::build(notes))
    , lineHeight_(lineHeight)
    , layout_(notesParagraphText(notes), font)
{
    QList<QTextLayout::FormatRange> formats;
    for (const NotesTextSegment& segment : segments_) {
        if (!segment.isLink) {
            continue;
        }
        QTextLayout::FormatRange range;
        range.start = segment.start;
        range.length = segment.end - segment.start;
        range.format.setForeground(linkColor);
        range.format.setFontWeight(QFont::DemiBold);
        range.format.setFontUnderline(true);
        formats.append(range);
    }
    formats.append(HighlightedTextLayout::highlightFormats(notes, highlights));
    layout_.setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_.setTextOption(option);
    const qreal fontHeight = QFontMetricsF(font).height();
    layout_.beginLayout();
    int lines = 0;
    for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
        line.setLineWidth(std::max(width, 1.0));
        // Centres the font's height in its grid row: with a line height of 20 and a font height of
        // 16, the third line starts at 2 * 20 + 2 = 42.
        line.setPosition(QPointF(0, lines * lineHeight + (lineHeight - fontHeight) / 2));
        ++lines;
    }
    layout_.endLayout();
}

qreal NotesTextLayout::height() const
{
    // Counts at least one line, so the height never falls to zero lines.
    return std::ceil(std::max(layout_.lineCount(), 1) * lineHeight_);
}

void NotesTextLayout::draw(QPainter& painter, const QPointF& topLeft, const QColor& color) const
{
    painter.save();
    painter.setPen(color);
    layout_.draw(&painter, topLeft);
    painter.restore();
}

std::optional<QUrl> NotesTextLayout::linkAt(const QPointF& localPoint) const
{
    for (int index = 0; index < layout_.lineCount(); ++index) {
        const QTextLine line = layout_.lineAt(index);
        const qreal top = index * lineHeight_;
        // Rows include their top edge but not their bottom one, so a point on a boundary belongs
        // to the lower line.
        if (localPoint.y() < top || localPoint.y() >= top + lineHeight_) {
            continue;
        }
        // Blank space right of a line's text is no link, even when the line ends in one.
        if (localPoint.x() < 0 || localPoint.x() > line.naturalTextWidth()) {
            return std::nullopt;
        }
        const int offset = line.xToCursor(localPoint.x(), QTextLine::CursorOnCharacter);
        for (const NotesTextSegment& segment : segments_) {
            if (segment.isLink && offset >= segment.start && offset < segment.end) {
                return segment.url;
            }
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace quillory
