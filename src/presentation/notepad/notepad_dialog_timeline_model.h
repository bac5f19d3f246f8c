#pragma once

#include "core/utils/dialog_prompt_text_projection.h"
#include "core/utils/text_match_highlight.h"
#include "domain/models/dialog_list_item.h"

#include <QAbstractListModel>
#include <QString>

#include <optional>
#include <vector>

namespace quillory {

// One item of notepad's timeline: a prompt, its list item (none for a prompt the editor is
// creating that is not stored yet) and whether it is the active one.
struct NotepadDialogEntry {
    QString id;
    std::optional<DialogListItem> item;
    bool isActive = false;
};

// The items of notepad's timeline, one row each, with the one-line preview a collapsed row shows
// (whitespace runs as one space, at most 180 characters, "Empty prompt" for a prompt without
// text). The display role is the preview; the rows are replaced as a whole.
class NotepadDialogTimelineModel final : public QAbstractListModel {
    Q_OBJECT

public:
    // The longest preview; a longer text is cut to 177 characters and "...".
    static constexpr int kPreviewLength = 180;

    explicit NotepadDialogTimelineModel(QObject* parent = nullptr);

    void setEntries(std::vector<NotepadDialogEntry> entries);
    const std::vector<NotepadDialogEntry>& entries() const { return entries_; }
    const NotepadDialogEntry& entry(int row) const { return entries_[size_t(row)]; }
    // The active entry's row, or -1.
    int activeRow() const { return activeRow_; }
    // The row of a prompt, or -1.
    int rowOf(const QString& dialogId) const;
    QString previewOf(int row) const;
    // Matches in a row's prompt text, moved onto its preview (a match over a collapsed run of
    // whitespace becomes one highlight per piece shown); a match cut off by "..." is left out.
    std::vector<TextMatchHighlight> previewHighlights(int row,
                                                      const std::vector<TextMatchHighlight>& sourceHighlights) const;
    // The status a row shows: its prompt's, "OPEN" for a prompt not stored yet.
    QString statusOf(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<NotepadDialogEntry> entries_;
    std::vector<DialogPromptTextProjection> projections_;
    int activeRow_ = -1;
};

} // namespace quillory
