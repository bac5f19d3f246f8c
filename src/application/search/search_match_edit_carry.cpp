/*
 * Works out a match's new range and modified flag from edit offsets alone, without reading the
 * text again. carry handles one edit, and carryThrough feeds each result into the next, so the
 * deltas must come in the order they were made.
 */
#include "application/search/search_match_edit_carry.h"

namespace quillory {

std::optional<CarriedSearchMatch> SearchMatchEditCarry::carry(const SearchTextEditDelta& delta,
                                                              const SearchTextRange& range, bool isModified)
{
    const bool isInsertion = delta.start == delta.oldEnd;
    const bool isExtension = isModified && isInsertion && (delta.start == range.start || delta.start == range.end);
    // Growth adds the inserted length to the end and keeps the start: for 5 to 8, two characters
    // inserted at either edge give 5 to 10.
    const SearchTextRange moved = isExtension && delta.extendsModifiedRange(range)
                                      ? SearchTextRange{range.start, range.end + delta.newEnd - delta.start}
                                      : delta.transformRange(range);
    if (moved.end <= moved.start) {
        return std::nullopt;
    }
    // The comparisons use the range before the edit and are strict, so meeting an edge is no
    // touch: for 5 to 8, deleting 3 to 5 leaves it unmodified, deleting 3 to 6 does not.
    const bool touched = isInsertion ? range.start < delta.start && delta.start < range.end
                                     : range.start < delta.oldEnd && delta.start < range.end;
    // Once set, the modified flag stays set through later edits.
    return CarriedSearchMatch{moved, isModified || isExtension || touched};
}

std::optional<CarriedSearchMatch> SearchMatchEditCarry::carryThrough(const std::vector<SearchTextEditDelta>& deltas,
                                                                     const SearchTextRange& range, bool isModified)
{
    CarriedSearchMatch carried{range, isModified};
    for (const SearchTextEditDelta& delta : deltas) {
        const std::optional<CarriedSearchMatch> moved = carry(delta, carried.range, carried.isModified);
        // A swallowed match ends the walk; later edits cannot bring it back.
        if (!moved) {
            return std::nullopt;
        }
        carried = *moved;
    }
    return carried;
}

std::vector<SearchTextEditDelta> SearchMatchEditCarry::editsBetween(const QString& oldText, const QString& newText)
{
    if (const std::optional<SearchTextEditDelta> delta = SearchTextEditDelta::between(oldText, newText)) {
        return {*delta};
    }
    return {};
}

} // namespace quillory
