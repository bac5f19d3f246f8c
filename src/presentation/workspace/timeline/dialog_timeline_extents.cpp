#include "presentation/workspace/timeline/dialog_timeline_extents.h"

#include "application/search/workspace_entry_highlights.h"
#include "application/search/workspace_quick_search_service.h"
#include "application/search/workspace_search_highlight_service.h"
#include "application/workspace/pane/dialog_body_text.h"
#include "application/workspace/pane/dialog_prompt_display.h"
#include "core/utils/time_utils.h"

#include <algorithm>

namespace quillory {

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

void DialogTimelineExtents::invalidate()
{
    dirty_ = true;
}

void DialogTimelineExtents::invalidateMeasurements()
{
    measuredByKey_.clear();
    dirty_ = true;
}

void DialogTimelineExtents::setViewportWidth(int viewportWidth)
{
    const int width = std::max(viewportWidth - 2 * kPadding, 0);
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
    return inputs_.isPromptExpanded && inputs_.isPromptExpanded(dialogId);
}

bool DialogTimelineExtents::areAttachmentsExpanded(const QString& dialogId) const
{
    return inputs_.areAttachmentsExpanded && inputs_.areAttachmentsExpanded(dialogId);
}

bool DialogTimelineExtents::isEffectivelyExpanded(const DialogListItem& item) const
{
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
        const QString text =
            DialogPromptDisplay::projection(dialogBodyText(entry.item), isEffectivelyExpanded(entry.item)).text();
        return metrics_.dialogExtentFor(entry.item, text, areAttachmentsExpanded(entry.item.dialog.id), rowWidth_,
                                        inputs_.showCreationDate);
    }
    }
    return 0;
}

int DialogTimelineExtents::estimateEntryExtent(const DialogTimelineEntry& entry) const
{
    // A search match past the cut may show a collapsed prompt whole; the exact measurement knows.
    const QString& id = entry.item.dialog.id;
    return metrics_.estimatedDialogExtentFor(entry.item, dialogBodyText(entry.item), isPromptExpanded(id),
                                             areAttachmentsExpanded(id), rowWidth_);
}

void DialogTimelineExtents::ensureComputed() const
{
    if (!dirty_) {
        return;
    }
    dirty_ = false;
    measured_ = 0;
    const int count = rowCount();
    extents_.assign(std::size_t(count), 0);
    exact_.assign(std::size_t(count), false);
    index_.reset(count);
    estimated_ = 0;
    nextEstimated_ = 0;
    QHash<QString, Measured> kept;
    for (int row = 0; row < count; ++row) {
        const DialogTimelineEntry& entry = model_.at(row);
        int extent = 0;
        bool exact = true;
        if (entry.kind != DialogTimelineEntry::Kind::dialog) {
            // The notes and the hint are one of a kind: measured at once.
            extent = computeEntryExtent(entry);
        } else if (const auto found = measuredByKey_.constFind(entry.key);
                   found != measuredByKey_.constEnd() && found->item == entry.item &&
                   found->ageLabel == time_utils::formatRelativeTime(entry.item.dialog.updatedAt)) {
            extent = found->extent;
            kept.insert(entry.key, *found);
        } else {
            extent = estimateEntryExtent(entry);
            exact = false;
            ++estimated_;
        }
        extents_[std::size_t(row)] = extent;
        exact_[std::size_t(row)] = exact;
        index_.setExtent(row, extent + gapAfter(row));
    }
    measuredByKey_ = std::move(kept);
}

int DialogTimelineExtents::measuredCount() const
{
    ensureComputed();
    return measured_;
}

bool DialogTimelineExtents::isExact(int row) const
{
    ensureComputed();
    return row >= 0 && row < int(exact_.size()) && exact_[std::size_t(row)];
}

int DialogTimelineExtents::estimatedCount() const
{
    ensureComputed();
    return estimated_;
}

void DialogTimelineExtents::measure(int row)
{
    ensureComputed();
    if (row < 0 || row >= int(exact_.size()) || exact_[std::size_t(row)]) {
        return;
    }
    const DialogTimelineEntry& entry = model_.at(row);
    extents_[std::size_t(row)] = computeEntryExtent(entry);
    exact_[std::size_t(row)] = true;
    measuredByKey_.insert(entry.key, {entry.item, time_utils::formatRelativeTime(entry.item.dialog.updatedAt),
                                      extents_[std::size_t(row)]});
    --estimated_;
    index_.setExtent(row, extents_[std::size_t(row)] + gapAfter(row));
}

void DialogTimelineExtents::measureDownFrom(int first, int bottom)
{
    const int count = rowCount();
    for (int row = std::max(first, 0); row < count && rowOffset(row) < bottom; ++row) {
        measure(row);
    }
}

void DialogTimelineExtents::measureUpFrom(int last, int height)
{
    int covered = 0;
    for (int row = std::min(last, rowCount() - 1); row >= 0 && covered < height; --row) {
        measure(row);
        covered += rowHeight(row);
    }
}

int DialogTimelineExtents::measureNext(int limit)
{
    ensureComputed();
    int measured = 0;
    const int count = rowCount();
    while (nextEstimated_ < count && measured < limit) {
        if (!exact_[std::size_t(nextEstimated_)]) {
            measure(nextEstimated_);
            ++measured;
        }
        ++nextEstimated_;
    }
    return measured;
}

int DialogTimelineExtents::entryExtent(int row) const
{
    ensureComputed();
    return row >= 0 && row < int(extents_.size()) ? extents_[std::size_t(row)] : 0;
}

int DialogTimelineExtents::gapAfter(int row) const
{
    return row >= 0 && row < rowCount() - 1 ? kGap : 0;
}

int DialogTimelineExtents::rowOffset(int row) const
{
    ensureComputed();
    return index_.offset(row);
}

int DialogTimelineExtents::rowAt(int y) const
{
    ensureComputed();
    return index_.rowAt(y);
}

} // namespace quillory
