#include "presentation/widgets/highlighted_text_painter.h"

#include "core/utils/highlighted_text_spans.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace quillory {
namespace {

QList<QTextLayout::FormatRange> highlightFormats(const QString& text, const std::vector<TextMatchHighlight>& highlights)
{
    QList<QTextLayout::FormatRange> formats;
    if (!HighlightedTextSpans::hasNonEmptyHighlight(highlights)) {
        return formats;
    }
    for (const HighlightedTextSpan& span : HighlightedTextSpans::build(text, highlights)) {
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

} // namespace

bool HighlightedTextPainter::isElided(const QFont& font, const QString& text, qreal width)
{
    return QFontMetricsF(font).horizontalAdvance(text) > width;
}

void HighlightedTextPainter::draw(QPainter& painter, const QRectF& rect, const QFont& font, const QColor& color,
                                  const QString& text, const std::vector<TextMatchHighlight>& highlights, int maxLines,
                                  qreal lineHeight)
{
    if (text.isEmpty() || rect.width() <= 0) {
        return;
    }
    const QFontMetricsF metrics(font);
    const qreal step = lineHeight > 0 ? lineHeight : metrics.height();
    // Line breaks in a title or preview are shown as spaces: the tile has room for its lines only.
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    QTextLayout layout(shown, font);
    QTextOption option;
    option.setWrapMode(maxLines == 1 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setFormats(highlightFormats(shown, highlights));
    layout.beginLayout();
    int lines = 0;
    int lastStart = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(rect.width());
        line.setPosition(QPointF(0, lines * step + (step - metrics.height()) / 2));
        lastStart = line.textStart();
        if (++lines >= maxLines) {
            break;
        }
    }
    layout.endLayout();
    painter.save();
    painter.setPen(color);
    painter.setClipRect(rect);
    const bool overflows = maxLines == 1 ? metrics.horizontalAdvance(shown) > rect.width()
                                         : lastStart + layout.lineAt(lines - 1).textLength() < shown.size();
    if (!overflows) {
        layout.draw(&painter, rect.topLeft());
        painter.restore();
        return;
    }
    // Every line but the last as laid out; the last cut with "..." and its matches redrawn on it.
    for (int index = 0; index < lines - 1; ++index) {
        layout.lineAt(index).draw(&painter, rect.topLeft());
    }
    const QString rest = shown.mid(lastStart);
    const QString elided = metrics.elidedText(rest, Qt::ElideRight, rect.width());
    std::vector<TextMatchHighlight> shifted;
    for (const TextMatchHighlight& highlight : highlights) {
        shifted.push_back(
            {highlight.start - lastStart, highlight.end - lastStart, highlight.isActive, highlight.isModified});
    }
    QTextLayout last(elided, font);
    last.setFormats(highlightFormats(elided, shifted));
    last.beginLayout();
    QTextLine line = last.createLine();
    line.setLineWidth(rect.width() + metrics.maxWidth());
    line.setPosition(QPointF(0, (lines - 1) * step + (step - metrics.height()) / 2));
    last.endLayout();
    last.draw(&painter, rect.topLeft());
    painter.restore();
}

} // namespace quillory
