/*
 * Lays a resolved content out as one ordered list of rows, tasks before snippets, with the space
 * after each row already worked out. A row stores an index instead of a copy, so it is meaningful
 * only beside the content it was made from.
 */
#include "application/search/sidebar_search_results_row.h"

#include "application/search/sidebar_search_results_content.h"

namespace quillory {

std::vector<SidebarSearchResultsRow> SidebarSearchResultsRow::rowsOf(const SidebarSearchResultsContent& content)
{
    std::vector<SidebarSearchResultsRow> rows;
    if (content.state != SidebarSearchResultsContent::State::results) {
        return rows;
    }
    const auto& entries = content.tasks.entries;
    rows.reserve(entries.size() + content.snippets.size() + 2);
    // Tests the hit count, not the entries, so the header can stand with no entries under it.
    if (content.tasks.resultCount > 0) {
        rows.push_back({.kind = Kind::tasksHeader, .gapAfter = kHeaderGap});
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const bool isTile = !entries[i].isSeparator();
            rows.push_back({
                .kind = Kind::entry,
                .index = int(i),
                .isFirstEntry = i == 0,
                .followsStatusSeparator =
                    i > 0 && entries[i - 1].kind == WorkspaceSearchResultsEntry::Kind::statusSeparator,
                .gapAfter = isTile ? kTileGap : 0,
            });
        }
        if (!content.snippets.empty()) {
            // The last row may be a tile (6 + 8 = 14), a separator (0 + 8 = 8) or the header
            // itself (6 + 8 = 14).
            rows.back().gapAfter += kSectionGap;
        }
    }
    if (!content.snippets.empty()) {
        rows.push_back({.kind = Kind::snippetsHeader, .gapAfter = kHeaderGap});
        for (std::size_t i = 0; i < content.snippets.size(); ++i) {
            rows.push_back({.kind = Kind::snippet, .index = int(i), .gapAfter = kTileGap});
        }
    }
    return rows;
}

} // namespace quillory
