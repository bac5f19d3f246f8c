#include "presentation/workspace/sidebar/text_measurement.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>

namespace quillory {
namespace {

bool fitsOneLine(const QFontMetricsF& metrics, const QString& text, qreal maxWidth)
{
    return metrics.horizontalAdvance(text) <= maxWidth;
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
