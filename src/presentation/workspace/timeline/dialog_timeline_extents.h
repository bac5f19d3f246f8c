#pragma once

#include "application/workspace/pane/dialog_timeline_model.h"
#include "core/utils/text_match_highlight.h"
#include "presentation/shared/lazy_row_extents.h"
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
// the view's idle batches (LazyRowExtents); the notes and the hint are measured at once. Each
// entry is measured at most once per change of inputs or width, and a prompt row whose entry did
// not change keeps its exact height when other rows change.
class DialogTimelineExtents final : public LazyRowExtents {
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
    // The rows changed (LazyRowExtents::invalidate): a prompt row whose entry is as it was keeps
    // its exact height.
    // What decides the heights changed (an expansion, the search's matches): every row is measured again.
    void invalidateMeasurements();
    // The width of the rows: the view's width less the padding on both sides, at least 0.
    void setViewportWidth(int viewportWidth);
    int rowWidth() const override { return rowWidth_; }

    int rowCount() const override;
    int gapAfter(int row) const override;
    // How many entries have been measured exactly since the last invalidation (for the cache's tests).
    int measuredCount() const;

    // The search highlights of a prompt's text and whether its card shows the whole prompt.
    std::vector<TextMatchHighlight> dialogHighlights(const DialogListItem& item) const;
    bool isPromptExpanded(const QString& dialogId) const;
    bool areAttachmentsExpanded(const QString& dialogId) const;
    bool isEffectivelyExpanded(const DialogListItem& item) const;
    std::vector<TextMatchHighlight> notesHighlights(const QString& conversationId, const QString& notes) const;

private:
    Start startRow(int row) const override;
    int measureRow(int row) const override;
    void beginRows() const override;
    void endRows() const override;
    void rowMeasured(int row, int extent) const override;

    int computeEntryExtent(const DialogTimelineEntry& entry) const;
    int estimateEntryExtent(const DialogTimelineEntry& entry) const;

    const DialogTimelineModel& model_;
    DialogTimelineLayoutMetrics metrics_;
    Inputs inputs_;
    int rowWidth_ = 0;
    mutable int measured_ = 0;
    // The exact heights of prompt rows by key, with the prompt and the age label they were
    // measured with; at the current width and inputs.
    struct Measured {
        DialogListItem item;
        QString ageLabel;
        int extent = 0;
    };
    mutable QHash<QString, Measured> measuredByKey_;
    // While the rows start again: the kept heights some row asked for.
    mutable QHash<QString, Measured> keptByKey_;
};

} // namespace quillory
