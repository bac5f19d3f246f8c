/*
 * Holds the timeline's entries and a shortened preview of each prompt's text. Setting the entries
 * replaces everything at once and computes the previews up front, so painting and highlighting
 * only read them. Matches found in a prompt's source text are mapped through the same projection
 * that made its preview.
 */
#include "presentation/notepad/notepad_dialog_timeline_model.h"

#include "application/workspace/pane/dialog_body_text.h"
#include "core/dialog_status.h"
#include "core/utils/dialog_prompt_text_projection.h"

namespace quillory {
namespace {

DialogPromptTextProjection previewProjection(const NotepadDialogEntry& entry)
{
    return DialogPromptTextProjection::fromSource(entry.item ? dialogBodyText(*entry.item) : QString(),
                                                  NotepadDialogTimelineModel::kPreviewLength, false);
}

} // namespace

NotepadDialogTimelineModel::NotepadDialogTimelineModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

// Keeps one projection per entry at the same index, which the row lookups rely on. The active row
// is -1 if no entry is marked active, and the last marked one if several are.
void NotepadDialogTimelineModel::setEntries(std::vector<NotepadDialogEntry> entries)
{
    beginResetModel();
    entries_ = std::move(entries);
    projections_.clear();
    projections_.reserve(entries_.size());
    activeRow_ = -1;
    for (size_t row = 0; row < entries_.size(); ++row) {
        projections_.push_back(previewProjection(entries_[row]));
        if (entries_[row].isActive) {
            activeRow_ = int(row);
        }
    }
    endResetModel();
}

int NotepadDialogTimelineModel::rowOf(const QString& dialogId) const
{
    for (size_t row = 0; row < entries_.size(); ++row) {
        if (entries_[row].id == dialogId) {
            return int(row);
        }
    }
    return -1;
}

QString NotepadDialogTimelineModel::previewOf(int row) const
{
    if (row < 0 || row >= int(projections_.size())) {
        return {};
    }
    const QString& preview = projections_[size_t(row)].text();
    // The placeholder is for an entry that has its item but no text to show; an entry without an
    // item gives an empty string.
    return preview.isEmpty() && entries_[size_t(row)].item ? QStringLiteral("Empty prompt") : preview;
}

std::vector<TextMatchHighlight>
NotepadDialogTimelineModel::previewHighlights(int row, const std::vector<TextMatchHighlight>& sourceHighlights) const
{
    std::vector<TextMatchHighlight> shown;
    if (row < 0 || row >= int(projections_.size())) {
        return shown;
    }
    const DialogPromptTextProjection& projection = projections_[size_t(row)];
    for (const TextMatchHighlight& highlight : sourceHighlights) {
        // One source range can give several display ranges or none, so the result may differ in
        // length from the input; each piece keeps the flags of its match.
        for (const SearchTextRange& range : projection.displayRangesForSourceRange({highlight.start, highlight.end})) {
            shown.push_back({range.start, range.end, highlight.isActive, highlight.isModified});
        }
    }
    return shown;
}

QString NotepadDialogTimelineModel::statusOf(int row) const
{
    const NotepadDialogEntry& found = entry(row);
    // An entry without an item counts as open.
    return found.item ? found.item->dialog.status : DialogStatus::open;
}

int NotepadDialogTimelineModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant NotepadDialogTimelineModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole) {
        return {};
    }
    return previewOf(index.row());
}

} // namespace quillory
