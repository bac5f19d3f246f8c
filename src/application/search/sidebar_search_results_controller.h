#pragma once

#include "application/search/sidebar_search_results_model.h"
#include "domain/models/conversation_summary.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

namespace quillory {

class ConversationEditorService;
class ConversationRepository;
class SidebarTaskListController;
class WorkspaceQuickSearchService;
class WorkspaceSearchService;
class WorkspaceSidebarQuickActionController;
template <class T> class QueryWatch;

// What the sidebar's list area shows while a query is entered: the search's hits organised like
// the task list (the grouping, filter and collapsed groups of the search mode, the task list's
// project and separator settings), the snippet hits after them, or the spinner, the error or
// "No matches". The summaries of every visible task are watched from the first query on, so a
// hit stands where its task would and shows its pin and activity.
//
// While find-in-view is open the texts of the shown tiles are its sidebar scope.
class SidebarSearchResultsController final : public QObject {
    Q_OBJECT

public:
    SidebarSearchResultsController(WorkspaceSearchService& search, ConversationRepository& conversations,
                                   ConversationEditorService& editor, SidebarTaskListController& taskList,
                                   WorkspaceSidebarQuickActionController& quickActions,
                                   WorkspaceQuickSearchService& quickSearch, QObject* parent = nullptr);
    ~SidebarSearchResultsController() override;

    SidebarSearchResultsModel& model() { return model_; }
    const SidebarSearchResultsContent& content() const { return model_.content(); }
    bool isShown() const { return isShown_; }
    bool showsProjectName() const;

    // Collapse toggles of the separators: the search mode's collapsed groups.
    void toggleStatusGroup(const QString& status);
    void toggleDoneDayGroup(const QString& dayKey);

    // Opens the hit's task on its prompt (none for a task hit), then asks for the composer.
    QCoro::Task<> openDialogResult(DialogSearchResult result);
    // Inserts the snippet into the composer and counts its use.
    QCoro::Task<> insertSnippetResult(QString snippetId);

signals:
    void changed();
    // A hit was opened or a snippet inserted: the composer takes the keyboard.
    void resultChosen();

private:
    void refresh();
    void reportQuickSearchScope();

    WorkspaceSearchService& search_;
    ConversationRepository& conversations_;
    ConversationEditorService& editor_;
    SidebarTaskListController& taskList_;
    WorkspaceSidebarQuickActionController& quickActions_;
    WorkspaceQuickSearchService& quickSearch_;
    SidebarSearchResultsModel model_;
    std::unique_ptr<QueryWatch<std::vector<ConversationSummary>>> summariesWatch_;
    std::optional<std::vector<ConversationSummary>> summaries_;
    bool isShown_ = false;
};

} // namespace quillory
