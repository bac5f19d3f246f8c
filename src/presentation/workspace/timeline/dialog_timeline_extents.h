#pragma once

#include "application/workspace/pane/dialog_timeline_model.h"
#include "core/utils/text_match_highlight.h"
#include "presentation/workspace/timeline/dialog_timeline_layout_metrics.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace quillory {

class WorkspaceQuickSearchService;
class WorkspaceSearchHighlightService;

// The exact height of every row of the timeline, from its entry and the cards' fixed layout,
// without building or painting a card; so the timeline knows its length and the offset of any
// row at once, and jumping to the end of a long task is arithmetic. A row is its entry followed
// by the 8 px gap before the next one (none after the last). Each entry is measured at most once
// per width; the cache goes when the rows, the inputs or the width change.
class DialogTimelineExtents {
public:
    static constexpr int kPadding = 12;
    static constexpr int kGap = 8;

    struct Inputs {
        const WorkspaceQuickSearchService* quickSearch = nullptr;
        const WorkspaceSearchHighlightService* highlights = nullptr;
        std::function<bool(const QString& dialogId)> isPromptExpanded;
        std::function<bool(const QString& dialogId)> areAttachmentsExpanded;
        bool showCreationDate = true;
    };

    DialogTimelineExtents(const DialogTimelineModel& model, DialogTimelineLayoutMetrics metrics);

    const DialogTimelineLayoutMetrics& metrics() const { return metrics_; }
    void setMetrics(DialogTimelineLayoutMetrics metrics);
    const Inputs& inputs() const { return inputs_; }
    void setInputs(Inputs inputs);
    // The rows, or what decides their heights, changed.
    void invalidate();
    // The width of the rows: the view's width less the padding on both sides, at least 0.
    void setViewportWidth(int viewportWidth);
    int rowWidth() const { return rowWidth_; }

    int rowCount() const;
    int entryExtent(int row) const;
    int gapAfter(int row) const;
    int rowHeight(int row) const { return entryExtent(row) + gapAfter(row); }
    // The top of a row below the top padding; rowOffset(rowCount()) is the sum of all rows.
    int rowOffset(int row) const;
    int totalExtent() const { return rowOffset(rowCount()); }
    // The row at a height below the top padding, or -1 outside the rows.
    int rowAt(int y) const;
    // How many entries have been measured since the last invalidation (for the cache's tests).
    int measuredCount() const { return measured_; }

    // The search highlights of a prompt's text and whether its card shows the whole prompt.
    std::vector<TextMatchHighlight> dialogHighlights(const DialogListItem& item) const;
    bool isPromptExpanded(const QString& dialogId) const;
    bool areAttachmentsExpanded(const QString& dialogId) const;
    bool isEffectivelyExpanded(const DialogListItem& item) const;
    std::vector<TextMatchHighlight> notesHighlights(const QString& conversationId, const QString& notes) const;

private:
    void ensureComputed() const;
    int computeEntryExtent(const DialogTimelineEntry& entry) const;

    const DialogTimelineModel& model_;
    DialogTimelineLayoutMetrics metrics_;
    Inputs inputs_;
    int rowWidth_ = 0;
    mutable bool dirty_ = true;
    mutable int measured_ = 0;
    mutable std::vector<int> extents_;
    // offsets_[row] is the top of row; one more than the rows.
    mutable std::vector<int> offsets_;
};

} // namespace quillory
