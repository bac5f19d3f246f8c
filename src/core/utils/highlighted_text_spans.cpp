/*
 * Cuts a text into consecutive spans, coloured or plain, that cover it without gaps or overlaps.
 * build() drops empty highlights, sorts the rest by start and sweeps a cursor over them, filling
 * the stretches between them with plain spans.
 */
#include "core/utils/highlighted_text_spans.h"

#include <algorithm>

namespace quillory {

quint32 HighlightedTextSpans::backgroundColor(bool isActive, bool isModified)
{
    if (isModified) {
        return isActive ? 0xD7FF9F43u : 0xC9FFCC80u;
    }
    return isActive ? 0xD7FFD24Du : 0xC9FFF0A8u;
}

bool HighlightedTextSpans::hasNonEmptyHighlight(const std::vector<TextMatchHighlight>& highlights)
{
    return std::any_of(highlights.begin(), highlights.end(),
                       [](const TextMatchHighlight& highlight) { return highlight.start != highlight.end; });
}

std::vector<HighlightedTextSpan> HighlightedTextSpans::build(const QString& text,
                                                             const std::vector<TextMatchHighlight>& highlights)
{
    const int length = int(text.size());
    std::vector<HighlightedTextSpan> spans;
    std::vector<TextMatchHighlight> sorted;
    if (length > 0) {
        std::copy_if(highlights.begin(), highlights.end(), std::back_inserter(sorted),
                     [](const TextMatchHighlight& highlight) { return highlight.start != highlight.end; });
    }
    if (sorted.empty()) {
        // An empty text also ends here, with one span of length 0, so the result is never empty.
        spans.push_back({0, length, std::nullopt});
        return spans;
    }
    // Stable, so among highlights with the same start the one listed first is placed first.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TextMatchHighlight& a, const TextMatchHighlight& b) { return a.start < b.start; });
    int cursor = 0;
    for (const TextMatchHighlight& highlight : sorted) {
        int start = std::clamp(highlight.start, 0, length);
        const int end = std::clamp(highlight.end, 0, length);
        // Skips a range that clamping leaves empty or reversed, and one that earlier highlights
        // already cover.
        if (end <= start || end <= cursor) {
            continue;
        }
        // An overlap stays with the earlier highlight: 2 to 6 and 4 to 9 in ten characters give
        // plain 0 to 2, coloured 2 to 6, coloured 6 to 9 and plain 9 to 10.
        start = std::max(start, cursor);
        if (start > cursor) {
            spans.push_back({cursor, start - cursor, std::nullopt});
        }
        spans.push_back({start, end - start, backgroundColor(highlight.isActive, highlight.isModified)});
        cursor = end;
    }
    if (cursor < length) {
        spans.push_back({cursor, length - cursor, std::nullopt});
    }
    return spans;
}

} // namespace quillory
