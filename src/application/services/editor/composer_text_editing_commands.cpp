/*
 * Rewrites the composer's value for Tab and Shift+Tab, and finds where a forward line-end move
 * stops ahead of trailing blank lines. Both edits collect the starts of the selected lines, change
 * a copy of the text from the last line to the first, and then carry both selection ends over to
 * the new text. An edited value comes back with an empty composing region. A value whose selection
 * does not fit its text is returned as it is, or gives no line end.
 */
#include "application/services/editor/composer_text_editing_commands.h"

#include <QList>

#include <algorithm>

namespace quillory::composer_text_editing_commands {
namespace {

// The commands ask this first, because they go on to use the offsets as positions in the text.
bool hasValidSelection(const TextEditingValue& value)
{
    const TextSelection& selection = value.selection;
    const int length = static_cast<int>(value.text.size());
    return selection.start() >= 0 && selection.end() <= length;
}

// A line feed belongs to the line it ends, so the search starts one unit before the offset. In
// "ab\ncd", offset 2 gives 0 and offset 3 gives 3.
int lineStart(const QString& text, int offset)
{
    const int clamped = std::clamp(offset, 0, static_cast<int>(text.size()));
    // Without this exit the search would start at -1, which Qt takes as the last character of the
    // text.
    if (clamped == 0) {
        return 0;
    }
    const int lineFeed = static_cast<int>(text.lastIndexOf(QLatin1Char('\n'), clamped - 1));
    return lineFeed < 0 ? 0 : lineFeed + 1;
}

QList<int> selectedLineStarts(const QString& text, const TextSelection& selection, bool includeCollapsed)
{
    if (selection.isCollapsed() && !includeCollapsed) {
        return {};
    }
    const int min = selection.start();
    int max = selection.end();
    // A selection that ends right after a line feed does not take the line that follows.
    if (!selection.isCollapsed() && max <= text.size() && max > 0 && text.at(max - 1) == QLatin1Char('\n')) {
        max -= 1;
    }
    QList<int> starts;
    const int last = lineStart(text, max);
    int start = lineStart(text, min);
    starts.append(start);
    // Since start is still before last, a line feed lies ahead and indexOf() finds it; a miss
    // would send start back to 0.
    while (start < last) {
        start = static_cast<int>(text.indexOf(QLatin1Char('\n'), start)) + 1;
        starts.append(start);
    }
    return starts;
}

struct Removal {
    int start;
    int length;
};

// Needs the removals in ascending order. An offset inside a removed stretch falls to where that
// stretch began: with 4 units removed at 0 and 1 at 10, offset 2 becomes 0 and offset 12 becomes
// 7.
int mapThroughRemovals(int offset, const QList<Removal>& removals)
{
    int removedBefore = 0;
    for (const Removal& removal : removals) {
        if (removal.start >= offset) {
            break;
        }
        if (offset < removal.start + removal.length) {
            return removal.start - removedBefore;
        }
        removedBefore += removal.length;
    }
    return offset - removedBefore;
}

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

} // namespace

TextEditingValue indent(const TextEditingValue& value)
{
    if (!hasValidSelection(value)) {
        return value;
    }
    const TextSelection& selection = value.selection;
    if (selection.isCollapsed()) {
        const int at = selection.baseOffset;
        QString text = value.text;
        text.insert(at, QLatin1Char('\t'));
        return {text, TextSelection::collapsed(at + 1, selection.affinity), TextRange::empty()};
    }
    const QList<int> starts = selectedLineStarts(value.text, selection, false);
    QString text = value.text;
    // Back to front, so that a tab put in does not move the starts still to come.
    for (auto it = starts.crbegin(); it != starts.crend(); ++it) {
        text.insert(*it, QLatin1Char('\t'));
    }
    // A line start at the offset itself counts, so the end stays behind its new tab. For "ab\ncd"
    // selected from 0 to 5, the starts are 0 and 3, and the ends become 1 and 7.
    const auto shifted = [&starts](int offset) {
        return offset + static_cast<int>(std::count_if(starts.cbegin(), starts.cend(),
                                                       [offset](int start) { return start <= offset; }));
    };
    return {
        text,
        {shifted(selection.baseOffset), shifted(selection.extentOffset), selection.affinity, selection.isDirectional},
        TextRange::empty()};
}

TextEditingValue outdent(const TextEditingValue& value)
{
    if (!hasValidSelection(value)) {
        return value;
    }
    const QString& text = value.text;
    QList<Removal> removals;
    for (const int start : selectedLineStarts(text, value.selection, true)) {
        // An empty last line starts at the text's end, where there is no character to read.
        if (start >= text.size()) {
            continue;
        }
        if (text.at(start) == QLatin1Char('\t')) {
            removals.append({start, 1});
            continue;
        }
        int spaces = 0;
        while (spaces < 4 && start + spaces < text.size() && text.at(start + spaces) == QLatin1Char(' ')) {
            ++spaces;
        }
        if (spaces > 0) {
            removals.append({start, spaces});
        }
    }
    // With nothing to remove, the value keeps its composing region too.
    if (removals.isEmpty()) {
        return value;
    }
    QString result = text;
    for (auto it = removals.crbegin(); it != removals.crend(); ++it) {
        result.remove(it->start, it->length);
    }
    const TextSelection& selection = value.selection;
    return {result,
            {mapThroughRemovals(selection.baseOffset, removals), mapThroughRemovals(selection.extentOffset, removals),
             selection.affinity, selection.isDirectional},
            TextRange::empty()};
}

std::optional<TextSelection> trailingBlankLineAwareLineEnd(const TextEditingValue& value, bool collapse)
{
    if (!hasValidSelection(value)) {
        return std::nullopt;
    }
    const QString& text = value.text;
    const int length = static_cast<int>(text.size());
    int from = std::clamp(value.selection.extentOffset, 0, length);
    // An upstream caret belongs with the character before it, so the scan starts there.
    if (value.selection.affinity == TextAffinity::upstream && from > 0) {
        from -= 1;
    }
    int lineEnd = from;
    while (lineEnd < length && !isLineBreak(text.at(lineEnd))) {
        ++lineEnd;
    }
    // The line runs to the end of the text, so no blank lines trail it.
    if (lineEnd >= length) {
        return std::nullopt;
    }
    // In "ab\n\n" a caret at 1 stops at 2; in "ab\n\nc" the final letter leaves the move to the
    // platform.
    for (int index = lineEnd; index < length; ++index) {
        if (!isLineBreak(text.at(index))) {
            return std::nullopt;
        }
    }
    if (collapse) {
        return TextSelection::collapsed(lineEnd, TextAffinity::upstream);
    }
    return TextSelection{value.selection.baseOffset, lineEnd, TextAffinity::upstream, value.selection.isDirectional};
}

} // namespace quillory::composer_text_editing_commands
