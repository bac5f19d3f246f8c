#pragma once

#include "core/conversation_status_filter.h"
#include "domain/models/dialog_search_preview.h"
#include "domain/models/dialog_search_result.h"
#include "domain/models/snippet_search_result.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace quillory {

class BackgroundWorkTracker;
class SearchQueries;
struct ConversationListOrderRecord;
class SingleShotTimer;
class TimerFactory;

// The state behind the search box: the query and its three modes, the scope (project, tasks,
// snippets) and the task status filter the result lists apply. 180 ms after the last change it
// asks SearchQueries and publishes prompt, task and snippet hits, a busy flag and an error text,
// announcing every change through changed(). The queries read on the database worker; nothing
// here scans text.
//
// Every scheduled search takes a new generation; a search applies its outcome only while its
// generation is still the current one, and a long scan of an older generation stops at its next
// page. Destroying the service voids the running search.
class WorkspaceSearchService final : public QObject {
    Q_OBJECT

public:
    static constexpr int kDebounceMs = 180;
    static inline const QString invalidRegexText = QStringLiteral("Invalid regular expression");
    static inline const QString searchFailedText = QStringLiteral("Search failed");

    WorkspaceSearchService(SearchQueries& queries, TimerFactory& timers, QObject* parent = nullptr);
    ~WorkspaceSearchService() override;

    // The text of the search box. Setting the text it already holds (a caret move) does nothing.
    const QString& queryText() const { return queryText_; }
    void setQueryText(const QString& text);

    bool hasQuery() const;
    bool isSearchInProgress() const;
    bool isRegexMode() const { return isRegexMode_; }
    bool isCaseSensitive() const { return isCaseSensitive_; }
    // Never true while regular-expression mode is on.
    bool isWholeWord() const { return isWholeWord_; }
    bool isSearching() const { return isSearching_; }
    // The results belong to a completed search of the current query.
    bool hasSearched() const { return hasSearched_; }
    const std::optional<QString>& errorText() const { return errorText_; }
    const std::vector<DialogSearchResult>& dialogResults() const;
    // The same list, shared: a new search makes a new one, so the pointer tells lists apart, and
    // lists that keep it keep the hits their rows point to.
    const std::shared_ptr<const std::vector<DialogSearchResult>>& sharedDialogResults() const { return dialogResults_; }
    const std::vector<SnippetSearchResult>& snippetResults() const { return snippetResults_; }
    const std::optional<QString>& projectId() const { return projectId_; }
    const std::optional<QStringList>& conversationIds() const { return conversationIds_; }
    bool includesSnippets() const { return includeSnippets_; }
    const ConversationStatusFilter& conversationStatusFilter() const { return statusFilter_; }

    // Each does nothing while the box is empty.
    void toggleRegexMode();
    void toggleCaseSensitiveMode();
    // Does nothing in regular-expression mode.
    void toggleWholeWordMode();

    void setProjectFilter(const std::optional<QString>& projectId);
    // Narrows the search to a set of tasks (none for all; ids are cleaned) and says whether snippets
    // are searched; a scope of no tasks searches no prompt.
    void configureScope(const std::optional<QStringList>& conversationIds, bool includeSnippets);
    // The filter the result and task lists apply; it never changes the query.
    void setConversationStatusFilter(const ConversationStatusFilter& filter);
    bool matchesConversationStatusFilter(const QString& status) const;
    std::vector<ConversationListOrderRecord>
    filterConversationListOrderRecords(const std::vector<ConversationListOrderRecord>& records) const;

    // A saved search box: whole word stays off with a regular expression.
    void restoreState(const QString& query, bool isRegexMode, bool isCaseSensitive, bool isWholeWord);
    void clear();

    // Completes once no search started by this service is still running.
    QCoro::Task<> waitUntilIdle();

    // The marked previews of hits of the current results read from the index
    // (DialogSearchResult::indexRow), with the query and mode that found them.
    QCoro::Task<std::vector<DialogSearchPreview>> readDialogPreviews(std::vector<qint64> indexRows);

signals:
    void changed();

private:
    struct PendingSearch {
        quint64 generation = 0;
        QString fullTextQuery;
        QString pattern;
    };

    void scheduleSearch();
    void resetToEmptyQuery();
    void startPendingSearch();
    quint64 advanceGeneration();
    bool isCurrent(quint64 generation) const;
    void applyOutcome(const PendingSearch& search, std::vector<DialogSearchResult> dialogs,
                      std::vector<SnippetSearchResult> snippets, std::optional<QString> error);

    static QCoro::Task<> run(QPointer<WorkspaceSearchService> self, PendingSearch search);

    SearchQueries& queries_;
    std::unique_ptr<SingleShotTimer> debounce_;
    // Held apart: its header brings <coroutine>, which the meta-object compiler cannot read.
    std::unique_ptr<BackgroundWorkTracker> work_;
    // Shared with the cancellation tokens of running scans, which may read it on another thread.
    std::shared_ptr<std::atomic<quint64>> generation_ = std::make_shared<std::atomic<quint64>>(0);
    PendingSearch pending_;

    QString queryText_;
    QString query_;
    bool isRegexMode_ = false;
    bool isCaseSensitive_ = false;
    bool isWholeWord_ = false;
    std::optional<QString> projectId_;
    std::optional<QStringList> conversationIds_;
    bool includeSnippets_ = true;
    ConversationStatusFilter statusFilter_ = ConversationStatusFilter::all();
    std::shared_ptr<const std::vector<DialogSearchResult>> dialogResults_;
    std::vector<SnippetSearchResult> snippetResults_;
    // The full-text query and whole-word mode that found dialogResults_, for reading their previews.
    QString resultsQuery_;
    bool resultsWholeWord_ = false;
    bool isSearching_ = false;
    bool hasSearched_ = false;
    std::optional<QString> errorText_;
    bool restoring_ = false;
};

} // namespace quillory
