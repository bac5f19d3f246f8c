#include "presentation/workspace/sidebar/text_measurement.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace quillory {
namespace {

bool fitsOneLine(const QFontMetricsF& metrics, const QString& text, qreal maxWidth)
{
    return metrics.horizontalAdvance(text) <= maxWidth;
}

bool isLineBreak(QChar character)
{
    return character == QLatin1Char('\n') || character == QChar::LineSeparator ||
           character == QChar::ParagraphSeparator;
}

// Whether the text's opening alone is wider than a line, so that the text takes a second line
// whatever follows. Shaping only the opening is what keeps measuring a long list of long previews
// cheap. Kerning across the cut can narrow the opening a little; a line height of margin covers
// it, and an opening that is not clearly too wide settles nothing.
bool openingOverflows(const QFontMetricsF& metrics, const QString& text, qreal maxWidth)
{
    const qreal averageWidth = metrics.averageCharWidth();
    if (averageWidth <= 0) {
        return false;
    }
    qsizetype length = std::min(text.size(), qsizetype(std::ceil(1.5 * maxWidth / averageWidth)) + 1);
    if (length < text.size() && text.at(length - 1).isHighSurrogate()) {
        --length;
    }
    QStringView opening = QStringView(text).left(length);
    if (std::any_of(opening.begin(), opening.end(), isLineBreak)) {
        return false;
    }
    // Spaces at the end of a line hang past it, so they never make a line overflow.
    while (!opening.isEmpty() && opening.back().isSpace()) {
        opening.chop(1);
    }
    return metrics.horizontalAdvance(opening.toString()) > maxWidth + metrics.height();
}

} // namespace

int TextMeasurement::height(const QFont& font, const QString& text, std::optional<int> maxLines, qreal maxWidth)
{
    const QFontMetricsF metrics(font);
    if ((maxLines && *maxLines <= 1) || !std::isfinite(maxWidth)) {
        const int lines = maxLines && *maxLines <= 1 ? 1 : int(text.count(QLatin1Char('\n'))) + 1;
        return int(std::ceil(metrics.height() * lines));
    }
    return int(std::ceil(metrics.height() * lineCount(font, text, maxWidth, maxLines)));
}

int TextMeasurement::lineCount(const QFont& font, const QString& text, qreal maxWidth, std::optional<int> maxLines)
{
    if (maxLines && *maxLines == 2 && openingOverflows(QFontMetricsF(font), text, maxWidth)) {
        return 2;
    }
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(maxWidth);
        ++lines;
        if (maxLines && lines >= *maxLines) {
            break;
        }
    }
    layout.endLayout();
    return std::max(lines, 1);
}

qreal TextMeasurement::width(const QFont& font, const QString& text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

bool TextMeasurement::matchWouldOverflow(const std::vector<TextMatchHighlight>& highlights, const QFont& font,
                                         const QString& text, qreal maxWidth)
{
    if (text.isEmpty() || !std::isfinite(maxWidth)) {
        return false;
    }
    const QFontMetricsF metrics(font);
    if (fitsOneLine(metrics, text, maxWidth)) {
        return false;
    }
    // The longest prefix that, followed by "...", still fits the line.
    const QString ellipsis = QStringLiteral("...");
    int low = 0;
    int high = int(text.size());
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        const QString candidate = middle == int(text.size()) ? text : text.left(middle) + ellipsis;
        if (fitsOneLine(metrics, candidate, maxWidth)) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    for (const TextMatchHighlight& highlight : highlights) {
        if (highlight.end > low) {
            return true;
        }
    }
    return false;
}

} // namespace quillory
