/*
 * Chooses the state of the tag search's result area by checking, in order, for a selection, for an
 * answer, and for prompts that pass the status filter.
 */
#include "application/search/tag_search_results.h"

namespace quillory {

TagSearchResults TagSearchResults::resolve(const QStringList& selectedTagIds,
                                           const std::optional<std::vector<DialogSearchResult>>& found,
                                           const ConversationStatusFilter& statusFilter)
{
    // Comes before the check for an answer, so an empty selection asks for tags instead of
    // appearing to load.
    if (selectedTagIds.isEmpty()) {
        return {State::noSelection, {}, noSelectionText};
    }
    if (!found) {
        return {State::loading, {}, {}};
    }
    std::vector<DialogSearchResult> kept;
    for (const DialogSearchResult& result : *found) {
        if (statusFilter.areAllSelected() || statusFilter.isSelected(result.status)) {
            kept.push_back(result);
        }
    }
    if (!kept.empty()) {
        return {State::results, std::move(kept), {}};
    }
    // Say whether the filter hid the prompts, so the user knows where to look.
    const bool hiddenByFilter = !statusFilter.areAllSelected() && !found->empty();
    // With three prompts found and all three filtered out, the message names the filter; with none
    // found it does not.
    return {State::empty, {}, hiddenByFilter ? filteredOutText : noMatchText};
}

} // namespace quillory
