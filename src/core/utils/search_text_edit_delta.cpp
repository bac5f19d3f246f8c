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
