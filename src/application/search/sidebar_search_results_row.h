#pragma once

#include <vector>

namespace quillory {

struct SidebarSearchResultsContent;

// One row of the sidebar's result list: a section header, one of the organised entries (a hit's
// tile or a group separator) or a snippet hit, with the space that follows it. The separators
// carry their own space above and below, which depends on the entry before them.
struct SidebarSearchResultsRow {
    enum class Kind { tasksHeader, entry, snippetsHeader, snippet };

    Kind kind = Kind::tasksHeader;
    // Into the content's task entries or snippets; -1 for a header.
    int index = -1;
    // The entry is the first of the task section (a separator then has no space above).
    bool isFirstEntry = false;
    // The entry before this one is a status separator (a priority separator then sits closer).
    bool followsStatusSeparator = false;
    int gapAfter = 0;

    static constexpr int kHeaderGap = 6;
    static constexpr int kTileGap = 6;
    static constexpr int kSectionGap = 8;

    // "Tasks" and its entries when any task hit counts (hidden ones included), then "Snippets"
    // and its hits; nothing unless the content shows results.
    static std::vector<SidebarSearchResultsRow> rowsOf(const SidebarSearchResultsContent& content);

    bool operator==(const SidebarSearchResultsRow&) const = default;
};

} // namespace quillory
