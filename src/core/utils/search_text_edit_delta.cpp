#include "core/utils/search_text_edit_delta.h"

#include <algorithm>

namespace quillory {

std::optional<SearchTextEditDelta> SearchTextEditDelta::between(const QString& oldText, const QString& newText)
{
    if (oldText == newText) {
        return std::nullopt;
    }
    const qsizetype shorter = std::min(oldText.size(), newText.size());
    qsizetype start = 0;
    while (start < shorter && oldText.at(start) == newText.at(start)) {
        ++start;
    }
    qsizetype oldEnd = oldText.size();
    qsizetype newEnd = newText.size();
    while (oldEnd > start && newEnd > start && oldText.at(oldEnd - 1) == newText.at(newEnd - 1)) {
        --oldEnd;
        --newEnd;
    }
    return SearchTextEditDelta{static_cast<int>(start), static_cast<int>(oldEnd), static_cast<int>(newEnd)};
}

std::optional<SearchTextEditDelta>
SearchTextEditDelta::ofReplacement(int start, QStringView removed, QStringView inserted,
                                   const std::function<std::optional<QChar>(int)>& following)
{
    if (removed == inserted) {
        return std::nullopt;
    }
    const int removedLength = int(removed.size());
    const int insertedLength = int(inserted.size());
    // The unit at `start` + `index` of the old and of the new text, none past their end: after
    // the replacement both go on with the same units.
    const auto oldAt = [&](int index) {
        return index < removedLength ? std::optional<QChar>(removed[index]) : following(index - removedLength);
    };
    const auto newAt = [&](int index) {
        return index < insertedLength ? std::optional<QChar>(inserted[index]) : following(index - insertedLength);
    };
    // The common prefix may run on past the replacement (into a run of equal units).
    int prefix = 0;
    for (;; ++prefix) {
        const std::optional<QChar> before = oldAt(prefix);
        if (!before || before != newAt(prefix)) {
            break;
        }
    }
    // The common suffix covers the text after the replacement, then steps back into it, never
    // past the prefix.
    int oldEnd = removedLength;
    int newEnd = insertedLength;
    if (prefix <= std::min(removedLength, insertedLength)) {
        while (oldEnd > prefix && newEnd > prefix && removed[oldEnd - 1] == inserted[newEnd - 1]) {
            --oldEnd;
            --newEnd;
        }
    } else if (insertedLength >= removedLength) {
        oldEnd = prefix;
        newEnd = prefix + insertedLength - removedLength;
    } else {
        newEnd = prefix;
        oldEnd = prefix + removedLength - insertedLength;
    }
    return SearchTextEditDelta{start + prefix, start + oldEnd, start + newEnd};
}

SearchTextRange SearchTextEditDelta::transformRange(const SearchTextRange& range) const
{
    if (range.end <= start) {
        return range;
    }
    const int shift = newEnd - oldEnd;
    if (range.start >= oldEnd) {
        return {range.start + shift, range.end + shift};
    }
    const int newStart = std::min(range.start, start);
    const int newRangeEnd = range.end > oldEnd ? range.end + shift : newEnd;
    if (newRangeEnd <= newStart) {
        return {-1, -1};
    }
    return {newStart, newRangeEnd};
}

bool SearchTextEditDelta::extendsModifiedRange(const SearchTextRange& range) const
{
    return start == oldEnd && (start == range.start || start == range.end);
}

} // namespace quillory
