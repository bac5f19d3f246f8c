#pragma once

#include "application/search/workspace_quick_search_workspace_scope.h"

#include <QObject>
#include <QString>

#include <optional>

namespace quillory {

class WorkspaceQuickSearchService;

// Find-in-view over notepad's task bar: while find-in-view is open it is told the project names
// and task titles the bar shows (after the bar's build, and only when they changed), and when its
// current match lands on one of them the bar is asked to bring that task or group into view.
class NotepadTaskBarFindInView final : public QObject {
    Q_OBJECT

public:
    explicit NotepadTaskBarFindInView(WorkspaceQuickSearchService& quickSearch, QObject* parent = nullptr);
    // The bar goes: find-in-view is not told of it again until notepad returns.
    ~NotepadTaskBarFindInView() override;

    // What the bar shows now.
    void setScope(WorkspaceQuickSearchNotepadBarScope scope);

signals:
    // The current match is a task's title (`isTask`) or a project's name (`id` its project).
    void revealRequested(bool isTask, const QString& id);

private:
    void handleQuickSearchChanged();
    void revealCurrentMatch();

    WorkspaceQuickSearchService& quickSearch_;
    WorkspaceQuickSearchNotepadBarScope scope_;
    std::optional<WorkspaceQuickSearchNotepadBarScope> reported_;
    QString revealedMatchKey_;
    bool visible_ = false;
    bool reportScheduled_ = false;
};

} // namespace quillory
