/*
 * Turns each timeline entry into a pixel height, exact where one is known and estimated where it
 * is not. A restart of the rows runs beginRows, then startRow for the rows, then endRows; later
 * measureRow computes an exact height and rowMeasured stores it for the next restart. The stored
 * heights hold only for the current metrics, inputs and row width, so a change to one of these
 * drops them through invalidateMeasurements. The hooks are const and work on mutable caches, since
 * heights are computed while the timeline is being read.
 */
#include "presentation/workspace/timeline/dialog_timeline_extents.h"

#include "application/search/workspace_entry_highlights.h"
#include "application/search/workspace_quick_search_service.h"
#include "application/search/workspace_search_highlight_service.h"
#include "application/workspace/pane/dialog_body_text.h"
#include "application/workspace/pane/dialog_prompt_display.h"
#include "core/utils/time_utils.h"

#include <algorithm>
#include <utility>

namespace quillory {

// The model is kept by reference and must outlive this object.
DialogTimelineExtents::DialogTimelineExtents(const DialogTimelineModel& model, DialogTimelineLayoutMetrics metrics)
    : model_(model)
    , metrics_(std::move(metrics))
{
}

void DialogTimelineExtents::setMetrics(DialogTimelineLayoutMetrics metrics)
{
    metrics_ = std::move(metrics);
    invalidateMeasurements();
}

void DialogTimelineExtents::setInputs(Inputs inputs)
{
    inputs_ = std::move(inputs);
    invalidateMeasurements();
}

void DialogTimelineExtents::invalidateMeasurements()
{
    // Cleared before the rows are invalidated, so startRow cannot hand back a height taken under
    // the old width or inputs.
    measuredByKey_.clear();
    invalidate();
}

void DialogTimelineExtents::setViewportWidth(int viewportWidth)
{
    // A viewport of 400 gives rows of 376; one of 20 would give -4 and is held at 0.
    const int width = std::max(viewportWidth - 2 * kPadding, 0);
    // An unchanged width keeps the measured heights, which would otherwise be shaped again for
    // nothing.
    if (width != rowWidth_) {
        rowWidth_ = width;
        invalidateMeasurements();
    }
}

int DialogTimelineExtents::rowCount() const
{
    return model_.rowCount();
}

std::vector<TextMatchHighlight> DialogTimelineExtents::dialogHighlights(const DialogListItem& item) const
{
    if (inputs_.quickSearch == nullptr || inputs_.highlights == nullptr) {
        return {};
    }
    return WorkspaceEntryHighlights::resolved(WorkspaceQuickSearchService::dialogTextEntryId(item.dialog.id),
                                              *inputs_.quickSearch, *inputs_.highlights, dialogBodyText(item));
}

std::vector<TextMatchHighlight> DialogTimelineExtents::notesHighlights(const QString& conversationId,
                                                                       const QString& notes) const
{
    if (inputs_.quickSearch == nullptr || inputs_.highlights == nullptr) {
        return {};
    }
    return WorkspaceEntryHighlights::resolved(WorkspaceSearchHighlightService::conversationNotesEntryId(conversationId),
                                              *inputs_.quickSearch, *inputs_.highlights, notes);
}

bool DialogTimelineExtents::isPromptExpanded(const QString& dialogId) const
{
    // An unset callback counts as collapsed; calling an empty std::function would throw.
    return inputs_.isPromptExpanded && inputs_.isPromptExpanded(dialogId);
}

bool DialogTimelineExtents::areAttachmentsExpanded(const QString& dialogId) const
{
    return inputs_.areAttachmentsExpanded && inputs_.areAttachmentsExpanded(dialogId);
}

bool DialogTimelineExtents::isEffectivelyExpanded(const DialogListItem& item) const
{
    // The highlights take part in this, so new matches can change a card's height without the user
    // expanding it.
    return DialogPromptDisplay::isEffectivelyExpanded(isPromptExpanded(item.dialog.id), dialogBodyText(item),
                                                      dialogHighlights(item));
}

int DialogTimelineExtents::computeEntryExtent(const DialogTimelineEntry& entry) const
{
    ++measured_;
    switch (entry.kind) {
    case DialogTimelineEntry::Kind::notes:
        return metrics_.notesExtentFor(entry.notes, rowWidth_);
    case DialogTimelineEntry::Kind::hint:
        return metrics_.hintExtentFor(rowWidth_);
    case DialogTimelineEntry::Kind::dialog: {
        // Measures the text as projected for the card's present state, not the whole body.
        const QString text =
            DialogPromptDisplay::projection(dialogBodyText(entry.item()), isEffectivelyExpanded(entry.item())).text();
        return metrics_.dialogExtentFor(entry.item(), text, areAttachmentsExpanded(entry.item().dialog.id), rowWidth_,
                                        inputs_.showCreationDate);
    }
    }
    return 0;
}

int DialogTimelineExtents::estimateEntryExtent(const DialogTimelineEntry& entry) const
{
    // A search match past the cut may show a collapsed prompt whole; the exact measurement knows.
    const QString& id = entry.item().dialog.id;
    return metrics_.estimatedDialogExtentFor(entry.item(), dialogBodyText(entry.item()), isPromptExpanded(id),
                                             areAttachmentsExpanded(id), rowWidth_);
}

void DialogTimelineExtents::beginRows() const
{
    measured_ = 0;
    keptByKey_.clear();
}

LazyRowExtents::Start DialogTimelineExtents::startRow(int row) const
{
    const DialogTimelineEntry& entry = model_.at(row);
    if (entry.kind != DialogTimelineEntry::Kind::dialog) {
        // The notes and the hint are one of a kind: measured at once.
        return {.extent = computeEntryExtent(entry), .exact = true};
    }
    // The key alone is not enough: an edited prompt keeps its key but differs in its item, and an
    // age label that has moved on since the measurement also rejects the stored height. The row
    // then falls back to an estimate.
    if (const auto found = measuredByKey_.constFind(entry.key);
        found != measuredByKey_.constEnd() && found->item == entry.item() &&
        found->ageLabel == time_utils::formatRelativeTime(entry.item().dialog.updatedAt)) {
        keptByKey_.insert(entry.key, *found);
        return {.extent = found->extent, .exact = true};
    }
    return {.extent = estimateEntryExtent(entry), .exact = false};
}

void DialogTimelineExtents::endRows() const
{
    // Only heights claimed by startRow survive, so entries of removed rows do not pile up. The
    // exchange also leaves the kept map empty.
    measuredByKey_ = std::exchange(keptByKey_, {});
}

int DialogTimelineExtents::measureRow(int row) const
{
    return computeEntryExtent(model_.at(row));
}

void DialogTimelineExtents::rowMeasured(int row, int extent) const
{
    const DialogTimelineEntry& entry = model_.at(row);
    measuredByKey_.insert(entry.key,
                          {entry.item(), time_utils::formatRelativeTime(entry.item().dialog.updatedAt), extent});
}

int DialogTimelineExtents::measuredCount() const
{
    // The notes and the hint count once the rows have started.
    estimatedCount();
    return measured_;
}

int DialogTimelineExtents::gapAfter(int row) const
{
    // With three rows, rows 0 and 1 give 8 and row 2 gives 0; a negative row or an empty timeline
    // gives 0 too.
    return row >= 0 && row < rowCount() - 1 ? kGap : 0;
}

} // namespace quillory
