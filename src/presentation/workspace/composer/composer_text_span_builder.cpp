/*
 * Cuts the controller's text at the edges of the search highlights, the composing region and the
 * tabs, so that one format holds throughout a piece. A single loop then walks the pieces from left
 * to right, lays highlight colours and the composing underline over the field's style, and carries
 * a running column from which the tabs get their widths. Tab metrics outlive a build, one entry
 * for the last style and scale, and are asked for only when the text has a tab.
 */
#include "presentation/workspace/composer/composer_text_span_builder.h"

#include "application/services/editor/composer_text_controller.h"
#include "core/utils/highlighted_text_spans.h"

#include <QColor>

#include <algorithm>
#include <vector>

namespace quillory {

namespace {

// QRgb keeps alpha in its top byte, and QColor::fromRgba() honours it: 0xC9 is 201 of 255, while
// the active colours have 0xD7, 215, and cover more strongly.
constexpr QRgb kHighlight = 0xC9FFF0A8;
constexpr QRgb kActiveHighlight = 0xD7FFD24D;
constexpr QRgb kModifiedHighlight = 0xC9FFCC80;
constexpr QRgb kActiveModifiedHighlight = 0xD7FF9F43;

// The ranges that can be drawn over a text of `length`: clamped, the empty ones dropped. The
// ranges are taken to be sorted and not to overlap.
QList<TextRange> normalizedSearchHighlightRanges(const QList<TextRange>& ranges, int length)
{
    QList<TextRange> normalized;
    for (const TextRange& range : ranges) {
        const TextRange clamped = range.clampedTo(length);
        if (clamped.isValid() && clamped.start < clamped.end) {
            normalized.append(clamped);
        }
    }
    return normalized;
}

bool isLineBreak(QChar unit)
{
    return unit == QLatin1Char('\n') || unit == QLatin1Char('\r');
}

// The column after a piece of text that started at `column`.
int advanceColumn(int column, QStringView piece)
{
    // The search runs backwards because only the last line break counts: in "ab\ncd" it is at
    // index 2 of 5 units, which gives column 2. Columns count UTF-16 units.
    for (qsizetype i = piece.size() - 1; i >= 0; --i) {
        if (isLineBreak(piece[i])) {
            return static_cast<int>(piece.size() - 1 - i);
        }
    }
    return column + static_cast<int>(piece.size());
}

QRgb highlightColor(bool modified, bool active)
{
    if (modified) {
        return active ? kActiveModifiedHighlight : kModifiedHighlight;
    }
    return active ? kActiveHighlight : kHighlight;
}

} // namespace

ComposerTextSpan ComposerTextSpanBuilder::build(const ComposerTextController& composer, const QTextCharFormat& style,
                                                bool withComposing, double textScale)
{
    const TextEditingValue& value = composer.value();
    ComposerTextSpan span{style, value.text, {}};
    const QString& text = value.text;
    const int length = static_cast<int>(text.size());
    if (length == 0) {
        return span;
    }
    // An empty range stands for "no composing region"; it also keeps GCC's optimiser from
    // mistaking a disengaged optional for an uninitialised range.
    const TextRange composing = withComposing && value.isComposingRangeValid() ? value.composing : TextRange::empty();
    const QList<TextRange> highlights = normalizedSearchHighlightRanges(composer.highlightRanges(), length);
    const bool hasTab = text.contains(QLatin1Char('\t'));
    const ComposerTabMetrics* metrics = hasTab ? &tabMetricsFor(style, textScale) : nullptr;

    // Edges may come in any order and more than once; sorting and removing duplicates turns them
    // into neighbouring pairs that cover the text without gaps. For "a\tb" the list 0, 3, 1, 2
    // becomes 0, 1, 2, 3, which makes three pieces.
    std::vector<int> boundaries{0, length};
    if (composing.isValid() && !composing.isCollapsed()) {
        boundaries.push_back(composing.start);
        boundaries.push_back(composing.end);
    }
    for (const TextRange& range : highlights) {
        boundaries.push_back(range.start);
        boundaries.push_back(range.end);
    }
    if (hasTab) {
        for (int i = 0; i < length; ++i) {
            if (text[i] == QLatin1Char('\t')) {
                boundaries.push_back(i);
                boundaries.push_back(i + 1);
            }
        }
    }
    std::sort(boundaries.begin(), boundaries.end());
    boundaries.erase(std::unique(boundaries.begin(), boundaries.end()), boundaries.end());

    const int tabColumns = ComposerTabMetricsCacheKey::kTabWidthColumns;
    int column = 0;
    for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
        const int start = boundaries[i];
        const int end = boundaries[i + 1];
        ComposerTextPiece piece{start, end - start, style, std::nullopt};

        // The edges of the ranges are boundaries too, so no piece is partly inside one, and its
        // first unit decides for the whole piece.
        const auto highlight = std::find_if(highlights.cbegin(), highlights.cend(),
                                            [start](const TextRange& range) { return range.contains(start); });
        if (highlight != highlights.cend()) {
            const auto position = static_cast<int>(highlight - highlights.cbegin());
            const bool modified =
                position < composer.highlightModifiedFlags().size() && composer.highlightModifiedFlags()[position];
            const bool active = composer.activeHighlightIndex() == position;
            piece.format.setBackground(QColor::fromRgba(highlightColor(modified, active)));
            piece.format.setForeground(QColor::fromRgba(HighlightedTextSpans::textColor()));
        }
        if (composing.isValid() && composing.contains(start)) {
            piece.format.setFontUnderline(true);
        }

        if (metrics && piece.length == 1 && text[start] == QLatin1Char('\t')) {
            // A tab reaches to the next stop: with four columns per tab, one at column 2 takes 2
            // and one at column 4 takes a full 4.
            const int columns = tabColumns - column % tabColumns;
            piece.tabPlaceholder =
                ComposerTabPlaceholder{columns * metrics->spaceWidth, metrics->lineHeight, metrics->baseline};
            column += columns;
        } else {
            column = advanceColumn(column, QStringView(text).mid(start, piece.length));
        }
        span.pieces.append(std::move(piece));
    }
    return span;
}

const ComposerTabMetrics& ComposerTextSpanBuilder::tabMetricsFor(const QTextCharFormat& style, double textScale)
{
    // The returned reference is to the member, so a later call with another style or scale changes
    // what it refers to.
    const ComposerTabMetricsCacheKey key{style, textScale};
    if (!tabMetricsKey_ || !(*tabMetricsKey_ == key)) {
        tabMetrics_ = ComposerTabMetrics::resolve(key);
        tabMetricsKey_ = key;
    }
    return tabMetrics_;
}

} // namespace quillory
