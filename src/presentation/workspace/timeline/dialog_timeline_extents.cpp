#include "presentation/workspace/timeline/dialog_timeline_extents.h"

#include "application/search/workspace_entry_highlights.h"
#include "application/search/workspace_quick_search_service.h"
#include "application/search/workspace_search_highlight_service.h"
#include "application/workspace/pane/dialog_body_text.h"
#include "application/workspace/pane/dialog_prompt_display.h"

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
    invalidate();
}

void DialogTimelineExtents::setInputs(Inputs inputs)
{
    inputs_ = std::move(inputs);
    invalidate();
}

void DialogTimelineExtents::invalidate()
{
    dirty_ = true;
}

void DialogTimelineExtents::setViewportWidth(int viewportWidth)
{
    const int width = std::max(viewportWidth - 2 * kPadding, 0);
    if (width != rowWidth_) {
        rowWidth_ = width;
        invalidate();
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

void DialogTimelineExtents::ensureComputed() const
{
    if (!dirty_) {
        return;
    }
    dirty_ = false;
    measured_ = 0;
    const int count = rowCount();
    extents_.assign(std::size_t(count), 0);
    offsets_.assign(std::size_t(count) + 1, 0);
    for (int row = 0; row < count; ++row) {
        extents_[std::size_t(row)] = computeEntryExtent(model_.at(row));
        offsets_[std::size_t(row) + 1] = offsets_[std::size_t(row)] + extents_[std::size_t(row)] + gapAfter(row);
    }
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
    return offsets_[std::size_t(std::clamp(row, 0, int(offsets_.size()) - 1))];
}

int DialogTimelineExtents::rowAt(int y) const
{
    ensureComputed();
    const int count = rowCount();
    if (y < 0 || count == 0 || y >= offsets_.back()) {
        return -1;
    }
    const auto found = std::upper_bound(offsets_.begin(), offsets_.end(), y);
    return int(found - offsets_.begin()) - 1;
}

} // namespace quillory
