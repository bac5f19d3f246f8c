#pragma once

#include "application/search/search_result_preview_window.h"
#include "application/search/sidebar_search_results_model.h"
#include "domain/models/conversation_summary.h"

#include <QObject>
#include <QPointer>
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
//
// The hits of the full-text index come without their previews; the list's first screenful of them
// is read before the results are shown (so they appear whole, once), and the rest as the list
// shows them (showRows), through a preview window that keeps a bounded number of them. The content
// is resolved again only when what it is made of changed: a search that found most of the library
// is organised once, not at every notification of the search or the task list.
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
    const SearchResultPreviewWindow& previews() const { return previews_; }
    // The list shows rows `first` to `last`: their previews, and those of a screenful either side,
    // are read if they are not held.
    void showRows(int first, int last);
    // Hits whose previews are read before results are shown: more than a screenful of tiles.
    static constexpr int kFirstScreenTiles = 48;
    // From this many hits on they are organised on the thread pool: tens of thousands take longer
    // than a frame, which the window would spend not answering.
    static constexpr std::size_t kOrganizedInBackground = 2'000;
    // Whether results are still being organised or waiting for their first previews (for tests
    // and benchmarks).
    bool isPreparing() const { return organizing_ || waiting_.has_value(); }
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
    // What the shown content is made of; the same inputs make the same content.
    struct Inputs {
        SidebarSearchResultsContent::State state = SidebarSearchResultsContent::State::noMatches;
        std::optional<QString> error;
        std::shared_ptr<const std::vector<DialogSearchResult>> results;
        std::vector<SnippetSearchResult> snippets;
        std::shared_ptr<const std::vector<ConversationSummary>> summaries;
        std::optional<QString> projectFilter;
        WorkspaceSearchResultsOrganizerConfig grouping;
        ConversationStatusFilter statusFilter = ConversationStatusFilter::all();

        bool operator==(const Inputs&) const = default;
    };

    void refresh();
    // Organises the results on the thread pool; accept() takes them if the inputs still hold.
    static QCoro::Task<> organizeInBackground(QPointer<SidebarSearchResultsController> self, Inputs inputs);
    // Shows `content` once its first screenful has its previews.
    void accept(SidebarSearchResultsContent content);
    void show(SidebarSearchResultsContent content);
    // Puts `content` in the model; a large content it replaces is freed on the thread pool.
    void replaceContent(SidebarSearchResultsContent content);
    void handlePreviewsLoaded(const std::vector<int>& resultIndices);
    // The hits of the first screenful of tiles of `content` whose previews are not held yet.
    std::vector<int> missingFirstScreenPreviews(const SidebarSearchResultsContent& content) const;
    void reportQuickSearchScope();

    WorkspaceSearchService& search_;
    ConversationRepository& conversations_;
    ConversationEditorService& editor_;
    SidebarTaskListController& taskList_;
    WorkspaceSidebarQuickActionController& quickActions_;
    WorkspaceQuickSearchService& quickSearch_;
    SidebarSearchResultsModel model_;
    SearchResultPreviewWindow previews_;
    std::unique_ptr<QueryWatch<std::vector<ConversationSummary>>> summariesWatch_;
    // None until the library delivered them.
    std::shared_ptr<const std::vector<ConversationSummary>> summaries_;
    std::optional<Inputs> resolved_;
    // Resolved results waiting for the previews of their first screenful.
    std::optional<SidebarSearchResultsContent> waiting_;
    bool organizing_ = false;
    bool isShown_ = false;
};

} // namespace quillory
