#pragma once

#include "application/services/editor/edited_text.h"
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

    // The composer's `matches`, found in or carried to `oldText`, moved to `newText` through
    // `edits` (as the editor reported them, else the difference of the two texts); a match an
    // edit swallowed is left out. None when the text did not change. A `Match` has a start, an
    // end and whether it was modified; its other fields are kept.
    template <class Match>
    static std::optional<std::vector<Match>> carryMatches(const std::vector<Match>& matches, const EditedText& oldText,
                                                          const EditedText& newText,
                                                          const std::optional<std::vector<SearchTextEditDelta>>& edits)
    {
        std::vector<SearchTextEditDelta> between;
        if (!edits) {
            between = editsBetween(oldText.toString(), newText.toString());
        }
        const std::vector<SearchTextEditDelta>& deltas = edits ? *edits : between;
        if (deltas.empty()) {
            return std::nullopt;
        }
        std::vector<Match> carried;
        carried.reserve(matches.size());
        for (const Match& match : matches) {
            if (const std::optional<CarriedSearchMatch> moved =
                    carryThrough(deltas, {match.start, match.end}, match.isModified)) {
                Match& next = carried.emplace_back(match);
                next.start = moved->range.start;
                next.end = moved->range.end;
                next.isModified = moved->isModified;
            }
        }
        return carried;
    }
};

} // namespace quillory
