#pragma once

#include "application/search/workspace_quick_search_workspace_scope.h"
#include "application/workspace/pane/dialog_timeline_model.h"

#include <QMetaObject>
#include <QObject>

#include <vector>

namespace quillory {

// The prompts' texts of a task's timeline as quick find searches them, kept only while it is
// followed (while quick find is open). Following reads every row once; after that it takes the
// model's row changes one by one (an inserted, removed, moved or changed row costs that row), so
// a prompt saved while quick find is open does not rebuild the texts of the whole task.
class DialogTimelineQuickFindTexts final : public QObject {
    Q_OBJECT

public:
    explicit DialogTimelineQuickFindTexts(const DialogTimelineModel& model, QObject* parent = nullptr);

    // Starts following the rows, or stops and lets go of the texts.
    void setFollowing(bool following);
    bool isFollowing() const { return !connections_.empty(); }
    // The prompts' texts in timeline order; none while not followed.
    std::vector<WorkspaceQuickSearchDialogScope> dialogs() const;

signals:
    // The texts changed while followed.
    void changed();

private:
    // The row's prompt and text; an empty id for the notes and hint rows.
    WorkspaceQuickSearchDialogScope textOf(int row) const;
    void readAll();
    void insertRows(int first, int last);
    void removeRows(int first, int last);
    void moveRow(int from, int destination);
    void rereadRows(int first, int last);

    const DialogTimelineModel& model_;
    // One entry per model row.
    std::vector<WorkspaceQuickSearchDialogScope> rows_;
    std::vector<QMetaObject::Connection> connections_;
};

} // namespace quillory
