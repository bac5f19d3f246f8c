/*
 * Shapes text once in the constructor and draws it later at any position. The text is first broken
 * into at most the permitted lines; if some is left over, the last line is shaped again in
 * shortened form as cutLine_. draw() then takes the earlier lines from layout_ and the last from
 * cutLine_. Both layouts get their match colours from highlightFormats().
 */
#include "presentation/widgets/highlighted_text_layout.h"

#include "core/utils/highlighted_text_spans.h"

#include <QFontMetricsF>
#include <QPainter>

namespace quillory {

HighlightedTextLayout::HighlightedTextLayout(const QSizeF& size, const QFont& font, const QString& text,
                                             const std::vector<TextMatchHighlight>& highlights, int maxLines,
                                             qreal lineHeight)
    : size_(size)
{
    // layout_ stays null here, and draw() then paints nothing.
    if (text.isEmpty() || size.width() <= 0) {
        return;
    }
    const QFontMetricsF metrics(font);
    const qreal step = lineHeight > 0 ? lineHeight : metrics.height();
    // Line breaks in a title or preview are shown as spaces: the tile has room for its lines only.
    QString shown = text;
    // Each character is replaced by exactly one space, so the highlight positions still fit the
    // text.
    shown.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    layout_ = std::make_unique<QTextLayout>(shown, font);
    QTextOption option;
    option.setWrapMode(maxLines == 1 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_->setTextOption(option);
    layout_->setFormats(highlightFormats(shown, highlights));
    layout_->beginLayout();
    int lastStart = 0;
    for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
        line.setLineWidth(size.width());
        // Centres the font's height in its step: with a step of 20 and a height of 16, lines stand
        // at 2, 22 and 42.
        line.setPosition(QPointF(0, lineCount_ * step + (step - metrics.height()) / 2));
        lastStart = line.textStart();
        if (++lineCount_ >= maxLines) {
            break;
        }
    }
    layout_->endLayout();
    // An unwrapped line holds the whole text however wide it is, so one line is judged by its
    // width. Otherwise the end of the last line counts: a start of 60 and a length of 25 in a text
    // of 100 leave 15 characters over.
    const bool overflows = maxLines == 1 ? metrics.horizontalAdvance(shown) > size.width()
                                         : lastStart + layout_->lineAt(lineCount_ - 1).textLength() < shown.size();
    if (!overflows) {
        return;
    }
    // The last line cut with "..." and its matches drawn again on it.
    const QString elided = metrics.elidedText(shown.mid(lastStart), Qt::ElideRight, size.width());
    std::vector<TextMatchHighlight> shifted;
    for (const TextMatchHighlight& highlight : highlights) {
        // Positions now count from the start of the last line: with lastStart at 60, a match from
        // 70 to 75 becomes 10 to 15.
        shifted.push_back(
            {highlight.start - lastStart, highlight.end - lastStart, highlight.isActive, highlight.isModified});
    }
    cutLine_ = std::make_unique<QTextLayout>(elided, font);
    cutLine_->setFormats(highlightFormats(elided, shifted));
    cutLine_->beginLayout();
    QTextLine line = cutLine_->createLine();
    // The shortened text may fill the whole width; the extra room keeps it from wrapping, as only
    // this one line is created.
    line.setLineWidth(size.width() + metrics.maxWidth());
    line.setPosition(QPointF(0, (lineCount_ - 1) * step + (step - metrics.height()) / 2));
    cutLine_->endLayout();
}

HighlightedTextLayout::~HighlightedTextLayout() = default;
HighlightedTextLayout::HighlightedTextLayout(HighlightedTextLayout&&) noexcept = default;
HighlightedTextLayout& HighlightedTextLayout::operator=(HighlightedTextLayout&&) noexcept = default;

void HighlightedTextLayout::draw(QPainter& painter, const QPointF& topLeft, const QColor& color) const
{
    if (layout_ == nullptr) {
        return;
    }
    painter.save();
    painter.setPen(color);
    // Replaces the painter's clip until restore(), so a caller's own clip does not apply during
    // this draw.
    painter.setClipRect(QRectF(topLeft, size_));
    if (cutLine_ == nullptr) {
        layout_->draw(&painter, topLeft);
    } else {
        for (int index = 0; index < lineCount_ - 1; ++index) {
            layout_->lineAt(index).draw(&painter, topLeft);
        }
        cutLine_->draw(&painter, topLeft);
    }
    painter.restore();
}

QList<QTextLayout::FormatRange>
HighlightedTextLayout::highlightFormats(const QString& text, const std::vector<TextMatchHighlight>& highlights)
{
    QList<QTextLayout::FormatRange> formats;
    if (!HighlightedTextSpans::hasNonEmptyHighlight(highlights)) {
        return formats;
    }
    for (const HighlightedTextSpan& span : HighlightedTextSpans::build(text, highlights)) {
        // Spans without a background are ordinary text and keep the pen colour set in draw().
        if (span.background) {
            QTextLayout::FormatRange range;
            range.start = span.start;
            range.length = span.length;
            range.format.setBackground(QColor::fromRgba(*span.background));
            range.format.setForeground(QColor::fromRgba(HighlightedTextSpans::textColor()));
            formats.append(range);
        }
    }
    return formats;
}

} // namespace quillory
