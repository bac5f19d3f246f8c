#pragma once

#include "core/utils/search_text_edit_delta.h"
#include "core/utils/search_text_range.h"

#include <optional>
#include <vector>

namespace quillory {

// A search match of the composer after one edit of its text.
struct CarriedSearchMatch {
    SearchTextRange range;
    bool isModified = false;

    bool operator==(const CarriedSearchMatch&) const = default;
};

// Moves a match of the composer through one edit, so highlights follow typing without a new
// search. A modified match grows when text is inserted at either of its edges (the user is
// typing into it); any other match moves with the edit, and becomes modified when the edit
// touches its inside.
class SearchMatchEditCarry {
public:
    SearchMatchEditCarry() = delete;

    // None when the edit swallowed the match.
    static std::optional<CarriedSearchMatch> carry(const SearchTextEditDelta& delta, const SearchTextRange& range,
                                                   bool isModified);
    // The same through several edits, in order.
    static std::optional<CarriedSearchMatch> carryThrough(const std::vector<SearchTextEditDelta>& deltas,
                                                          const SearchTextRange& range, bool isModified);
    // The edit between two texts as a list: empty when they are equal.
    static std::vector<SearchTextEditDelta> editsBetween(const QString& oldText, const QString& newText);
};

} // namespace quillory
