#pragma once

#include "application/workspace/pane/dialog_timeline_model.h"
#include "core/utils/text_match_highlight.h"
#include "presentation/shared/exact_extent_index.h"
#include "presentation/shared/row_extents.h"
#include "presentation/workspace/timeline/dialog_timeline_layout_metrics.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace quillory {

class WorkspaceQuickSearchService;
class WorkspaceSearchHighlightService;

// The height of every row of the timeline, from its entry and the cards' fixed layout, without
// building or painting a card; so the timeline knows its length and the offset of any row at once.
// A row is its entry followed by the 8 px gap before the next one (none after the last).
// Shaping the text of thousands of prompts costs far more than opening the task, so after a change
// a prompt row starts from an estimate (its text's length at the font's average character width)
// and is measured exactly when the view needs it (the rows it shows, a row it jumps to) or in
// the view's idle batches; once every row is measured the offsets are exact. Each entry is
// measured at most once per change of inputs or width, and a prompt row whose entry did not
// change keeps its exact height when other rows change.
class DialogTimelineExtents final : public RowExtents {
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
    // The rows changed: a prompt row whose entry is as it was keeps its exact height.
    void invalidate();
    // What decides the heights changed (an expansion, the search's matches): every row is measured again.
    void invalidateMeasurements();
    // The width of the rows: the view's width less the padding on both sides, at least 0.
    void setViewportWidth(int viewportWidth);
    int rowWidth() const override { return rowWidth_; }

    int rowCount() const override;
    // The entry's height: exact once measured, until then the estimate.
    int entryExtent(int row) const override;
    int gapAfter(int row) const override;
    int rowOffset(int row) const override;
    int rowAt(int y) const override;
    // How many entries have been measured exactly since the last invalidation (for the cache's tests).
    int measuredCount() const;
    bool isExact(int row) const;
    // Rows still at their estimate.
    int estimatedCount() const;
    // Measures a row exactly (nothing when it already is); rows above it keep their offsets.
    void measure(int row);
    // Measures rows from `first` down until their tops reach `bottom` (a height below the top
    // padding) or the rows end: what a view shows from `first`.
    void measureDownFrom(int first, int bottom);
    // Measures rows from `last` up until they cover `height` or the rows start: what a view shows
    // above the bottom of `last`.
    void measureUpFrom(int last, int height);
    // Measures up to `limit` estimated rows, from the top; returns how many it measured.
    int measureNext(int limit);

    // The search highlights of a prompt's text and whether its card shows the whole prompt.
    std::vector<TextMatchHighlight> dialogHighlights(const DialogListItem& item) const;
    bool isPromptExpanded(const QString& dialogId) const;
    bool areAttachmentsExpanded(const QString& dialogId) const;
    bool isEffectivelyExpanded(const DialogListItem& item) const;
    std::vector<TextMatchHighlight> notesHighlights(const QString& conversationId, const QString& notes) const;

private:
    void ensureComputed() const;
    int computeEntryExtent(const DialogTimelineEntry& entry) const;
    int estimateEntryExtent(const DialogTimelineEntry& entry) const;

    const DialogTimelineModel& model_;
    DialogTimelineLayoutMetrics metrics_;
    Inputs inputs_;
    int rowWidth_ = 0;
    mutable bool dirty_ = true;
    mutable int measured_ = 0;
    mutable std::vector<int> extents_;
    mutable std::vector<bool> exact_;
    mutable int estimated_ = 0;
    // Where the search for the next estimated row starts: every row above it is exact.
    mutable int nextEstimated_ = 0;
    // The rows with their gaps.
    mutable ExactExtentIndex index_;
    // The exact heights of prompt rows by key, with the prompt and the age label they were
    // measured with; at the current width and inputs.
    struct Measured {
        DialogListItem item;
        QString ageLabel;
        int extent = 0;
    };
    mutable QHash<QString, Measured> measuredByKey_;
};

} // namespace quillory
