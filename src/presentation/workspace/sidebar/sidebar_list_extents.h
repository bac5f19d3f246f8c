#pragma once

#include "presentation/shared/exact_extent_index.h"
#include "presentation/shared/row_extents.h"
#include "presentation/workspace/sidebar/conversation_tile_metrics.h"

#include <QObject>

#include <optional>
#include <vector>

namespace quillory {

class SidebarEntryListModel;
class WorkspaceQuickSearchService;

// The exact height of every row of the task list, from its record and the tile's fixed layout,
// without building or painting anything; so the list knows its length and the offset of any row
// at once. A row is its entry followed by the gap before the next one (6 px between two tasks,
// none beside a separator, none after the last). The extents follow the model's row signals: rows
// that come, go or move take their heights with them in the index, and only the rows a signal
// named and their neighbours (whose gaps and separators depend on them) are worked out again on
// the next question, so a delivery that brings a few tasks to the top of ten thousand costs those
// few. A tile is measured again only when its row changed or came in, all of them when the layout
// or the width change.
class SidebarListExtents final : public RowExtents {
public:
    static constexpr int kListPadding = 8;
    static constexpr int kGap = 6;

    explicit SidebarListExtents(const SidebarEntryListModel& model);

    void setLayout(ConversationTileMetrics metrics, bool showDescriptions, bool showProjectRow,
                   const WorkspaceQuickSearchService* quickSearch);
    const ConversationTileMetrics& metrics() const { return *metrics_; }
    bool showDescriptions() const { return showDescriptions_; }
    bool showProjectRow() const { return showProjectRow_; }
    // Every tile is measured again on next use.
    void invalidate();
    // The width of the rows (the list's width less its padding); a new width drops the cache.
    void setRowWidth(int width);
    int rowWidth() const override { return rowWidth_; }

    int rowCount() const override;
    int entryExtent(int row) const override;
    int gapAfter(int row) const override;
    int rowOffset(int row) const override;
    int rowAt(int y) const override;

    // How many task rows were measured since the list was built: the rows are measured once per
    // change of rows, layout or width, never to scroll or reveal.
    long long measuredTileCount() const { return measuredTileCount_; }

    // The fixed separator heights, with the space above and below them.
    static int statusSeparatorExtent(int row);
    static int prioritySeparatorExtent(bool isFirst, bool followsStatusSeparator);
    static constexpr int kDoneDaySeparatorExtent = 28;

private:
    static constexpr int kUnmeasured = -1;

    void followModel();
    void rowsInserted(int first, int last);
    void rowsRemoved(int first, int last);
    void rowsMoved(int first, int last, int destination);
    void rowsChanged(int first, int last);
    // The rows `first` to `last` (clamped to the rows) are worked out again on the next question.
    void markStale(int first, int last);
    // Whether the index still holds `rows` rows, as it did before the change being followed.
    bool indexFollows(int rows) const;
    void ensureComputed() const;
    // The entry's height and its gap, from the row and its neighbours.
    int computeEntryExtent(int row) const;
    int computeGapAfter(int row) const;
    int measureTile(int row) const;

    const SidebarEntryListModel& model_;
    std::optional<ConversationTileMetrics> metrics_;
    bool showDescriptions_ = false;
    bool showProjectRow_ = false;
    const WorkspaceQuickSearchService* quickSearch_ = nullptr;
    int rowWidth_ = 0;
    // The whole index is built again on the next question (the tiles measured keep their heights
    // only where the tile extents still follow the rows; a fallback clears them too).
    mutable bool dirty_ = true;
    // Per row, the tile's measured height while it holds, else kUnmeasured; in step with the
    // model's rows.
    mutable std::vector<int> tileExtents_;
    // The rows with their gaps, in step with the model's rows while not dirty_.
    mutable ExactExtentIndex index_;
    // Per row of the index, whether it is to be worked out again; all of them lie between
    // staleFirst_ and staleLast_ (none when staleFirst_ is past staleLast_).
    mutable std::vector<char> stale_;
    mutable int staleFirst_ = 0;
    mutable int staleLast_ = -1;
    mutable long long measuredTileCount_ = 0;
    // Holds the connections to the model's signals.
    QObject connections_;
};

} // namespace quillory
