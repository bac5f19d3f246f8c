/*
 * Drives the workspace search service through typing, mode toggles, scoping, overlapping runs and
 * restoring, using a hand-moved clock instead of real time and a recording fake instead of a
 * database. A test changes the service, moves the timers past the debounce, runs the event loop
 * until the service is idle, and then compares the recorded calls with the published results. The
 * fake copies the query into its hits, so a result reveals which call produced it. The fixture
 * counts change signals from construction onwards, so later checks compare with a count saved just
 * before the step under test.
 */
#include "application/services/search/workspace_search_service.h"

#include "core/utils/async_gate.h"
#include "core/utils/search_regex.h"
#include "infrastructure/repositories/search_queries.h"
#include "support/manual_timer_factory.h"
#include "support/run_to_completion.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quillory {
namespace {

using testing::runToCompletion;

// Answers every search with one hit keyed by the query it was given, so tests see which query
// a published result came from. Searches can be held until a gate opens, and made to fail.
class FakeSearchQueries final : public SearchQueries {
public:
    // One recorded search. A search that lacks one of these parameters stores false or nullopt for
    // it, and a regex search stores the expression's pattern as the query.
    struct Call {
        QString kind;
        QString query;
        bool caseSensitive = false;
        bool wholeWord = false;
        std::optional<QStringList> conversationIds;
        std::optional<QString> projectId;
    };

    QCoro::Task<std::vector<DialogSearchResult>> searchDialogs(QString query, bool caseSensitive,
                                                               std::optional<QStringList> conversationIds,
                                                               std::optional<QString> projectId, bool wholeWord,
                                                               SearchCancellation) override
    {
        // Recorded before the wait, so a held search already shows up among the calls.
        calls.push_back({QStringLiteral("dialogs"), query, caseSensitive, wholeWord, conversationIds, projectId});
        // Keeps its own reference to the gate before suspending. A test may reset or replace
        // `hold` while this search waits, and the search must stay tied to the gate it started
        // with.
        std::shared_ptr<AsyncGate> gate = hold;
        if (gate) {
            co_await gate->wait();
        }
        // Read only after the gate has opened, so the outcome of a held search can still be chosen
        // while it waits.
        if (failing) {
            throw std::runtime_error("disk I/O error");
        }
        co_return std::vector<DialogSearchResult>{hit(query)};
    }

    QCoro::Task<std::vector<DialogSearchPreview>> searchDialogPreviews(QString, bool, std::vector<qint64>) override
    {
        co_return std::vector<DialogSearchPreview>{};
    }

    QCoro::Task<std::vector<SnippetSearchResult>> searchSnippets(QString query, bool caseSensitive, bool wholeWord,
                                                                 SearchCancellation) override
    {
        // Snippet searches neither wait at the gate nor fail, so `hold` and `failing` act on the
        // prompt searches alone.
        calls.push_back({QStringLiteral("snippets"), query, caseSensitive, wholeWord, std::nullopt, std::nullopt});
        co_return std::vector<SnippetSearchResult>{{query, query, query}};
    }

    QCoro::Task<std::vector<DialogSearchResult>> searchDialogsByRegex(QRegularExpression expression,
                                                                      std::optional<QStringList> conversationIds,
                                                                      std::optional<QString> projectId,
                                                                      SearchCancellation) override
    {
        // The two false values mean that this search takes no such parameters, not that the modes
        // are off.
        calls.push_back({QStringLiteral("regex"), expression.pattern(), false, false, conversationIds, projectId});
        std::shared_ptr<AsyncGate> gate = hold;
        if (gate) {
            co_await gate->wait();
        }
        if (failing) {
            throw std::runtime_error("scan failed");
        }
        co_return std::vector<DialogSearchResult>{hit(expression.pattern())};
    }

    QCoro::Task<std::vector<DialogSearchResult>> searchDialogsByTagIds(QStringList, std::optional<QString>) override
    {
        co_return std::vector<DialogSearchResult>{};
    }

    static DialogSearchResult hit(const QString& query)
    {
        // The conversation id is one of the fields filled with the query, which resultQueries()
        // relies on.
        return {QStringLiteral("d"), query, query, QStringLiteral("OPEN"), QStringLiteral("Work"), query};
    }

    int count(const QString& kind) const
    {
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.kind == kind; }));
    }

    std::vector<Call> calls;
    // Null lets prompt searches finish without suspending. Each search looks at it once, when it
    // starts.
    std::shared_ptr<AsyncGate> hold;
    bool failing = false;
};

class WorkspaceSearchServiceTest : public ::testing::Test {
protected:
    WorkspaceSearchServiceTest()
    {
        // Without a context object the connection lasts until the service is destroyed, and the
        // service belongs to this fixture.
        QObject::connect(service.get(), &WorkspaceSearchService::changed, [this] { ++notifications; });
    }

    // Types `text`, lets the debounce run out and waits for the search to finish.
    void search(const QString& text)
    {
        service->setQueryText(text);
        settle();
    }

    void settle()
    {
        // The timers must move first, because the run starts only when the debounce fires and this
        // clock stands still unless a test advances it.
        timers.advance(WorkspaceSearchService::kDebounceMs);
        runToCompletion(service->waitUntilIdle());
    }

    QStringList resultQueries() const
    {
        QStringList queries;
        for (const DialogSearchResult& result : service->dialogResults()) {
            queries << result.conversationId;
        }
        return queries;
    }

    // The order of these members matters. The factory needs the clock, and the service needs the
    // queries and timers, so they have to be built before it and destroyed after it.
    testing::ManualClock clock;
    testing::ManualTimerFactory timers{clock};
    FakeSearchQueries queries;
    // Held by pointer so that a test can destroy the service while a search is still running.
    std::unique_ptr<WorkspaceSearchService> service = std::make_unique<WorkspaceSearchService>(queries, timers);
    int notifications = 0;
};

TEST_F(WorkspaceSearchServiceTest, EditsInQuickSuccessionRunOneSearchAfterTheLast)
{
    for (const QString& text : {QStringLiteral("a"), QStringLiteral("al"), QStringLiteral("alp")}) {
        service->setQueryText(text);
        // The step has to stay shorter than the debounce, or an earlier edit would start a search
        // of its own.
        timers.advance(40);
    }
    // An edit waiting for its debounce already counts as in progress, while isSearching() turns
    // true only once the run has started.
    EXPECT_TRUE(service->isSearchInProgress());
    EXPECT_FALSE(service->isSearching());
    // The edits happen at 0, 40 and 80, and the loop leaves the clock at 120, which is 40 after
    // the last one. Adding kDebounceMs - 41 stops one millisecond short of the due time, and the
    // next step of 1 reaches it.
    timers.advance(WorkspaceSearchService::kDebounceMs - 41);
    EXPECT_TRUE(queries.calls.empty());
    timers.advance(1);
    runToCompletion(service->waitUntilIdle());
    ASSERT_EQ(queries.count(QStringLiteral("dialogs")), 1);
    EXPECT_EQ(queries.calls.front().query, QStringLiteral("alp"));
    EXPECT_EQ(resultQueries(), QStringList{QStringLiteral("alp")});
    EXPECT_EQ(service->snippetResults().size(), 1u);
    EXPECT_TRUE(service->hasSearched());
    EXPECT_FALSE(service->isSearchInProgress());

    // The same text again (a caret move) is nothing.
    const int before = notifications;
    service->setQueryText(QStringLiteral("alp"));
    EXPECT_EQ(notifications, before);
    // Nothing was scheduled either, so repeating the text cannot cause a second search later.
    EXPECT_EQ(timers.activeCount(), 0);
}

TEST_F(WorkspaceSearchServiceTest, ModesNeedAQueryAndClearingSwitchesThemOff)
{
    // The service starts without a query, so all three toggles are ignored and not even announced.
    service->toggleCaseSensitiveMode();
    service->toggleRegexMode();
    service->toggleWholeWordMode();
    EXPECT_FALSE(service->isCaseSensitive() || service->isRegexMode() || service->isWholeWord());
    EXPECT_EQ(notifications, 0);

    search(QStringLiteral("deploy"));
    service->toggleWholeWordMode();
    service->toggleCaseSensitiveMode();
    EXPECT_TRUE(service->isWholeWord());
    // Regex mode and whole word exclude each other. Turning regex on drops whole word, and the
    // whole word toggle is refused for as long as regex stays on.
    service->toggleRegexMode();
    EXPECT_TRUE(service->isRegexMode());
    EXPECT_FALSE(service->isWholeWord());
    service->toggleWholeWordMode();
    EXPECT_FALSE(service->isWholeWord());
    settle();
    // A full-text run would end with a snippet call; a regex run starts none, so its own call is
    // the last.
    EXPECT_EQ(queries.calls.back().kind, QStringLiteral("regex"));

    const size_t callsBefore = queries.calls.size();
    // Two spaces count as no query. Modes and results go at once, before any debounce, and the
    // settle() below shows that no search was left scheduled.
    service->setQueryText(QStringLiteral("  "));
    EXPECT_FALSE(service->isRegexMode() || service->isCaseSensitive() || service->isWholeWord());
    EXPECT_TRUE(service->dialogResults().empty());
    EXPECT_FALSE(service->hasSearched());
    settle();
    EXPECT_EQ(queries.calls.size(), callsBefore);
}

TEST_F(WorkspaceSearchServiceTest, RegularExpressionOutcomes)
{
    // The text has to come before the toggle, which is ignored without a query. The unclosed group
    // does not compile, so the run ends with an error before it reaches the queries, yet still
    // counts as having searched.
    service->setQueryText(QStringLiteral("("));
    service->toggleRegexMode();
    settle();
    EXPECT_EQ(service->errorText(), WorkspaceSearchService::invalidRegexText);
    EXPECT_TRUE(service->hasSearched());
    EXPECT_FALSE(service->isSearching());
    EXPECT_TRUE(service->dialogResults().empty());
    EXPECT_TRUE(queries.calls.empty());

    // A valid pattern searches prompts and never snippets.
    search(QStringLiteral("de.*y"));
    // The scan gets the expression in the engine's form of the user's pattern.
    EXPECT_EQ(resultQueries(), QStringList{SearchRegex::translated(QStringLiteral("de.*y"))});
    EXPECT_EQ(queries.count(QStringLiteral("snippets")), 0);
    EXPECT_FALSE(service->errorText());

    // A failing scan ends like a failed full-text search, with one notification.
    queries.failing = true;
    service->setQueryText(QStringLiteral("x+"));
    // Taken after the edit, so that anything the edit itself announces stays out of the count.
    const int before = notifications;
    settle();
    // The run's start and its outcome.
    EXPECT_EQ(notifications, before + 2);
    EXPECT_EQ(service->errorText(), WorkspaceSearchService::searchFailedText);
    EXPECT_TRUE(service->hasSearched());
    EXPECT_FALSE(service->isSearching());
    EXPECT_FALSE(service->isSearchInProgress());
    // The hit for the previous pattern must not remain beside the error.
    EXPECT_TRUE(service->dialogResults().empty());
}

TEST_F(WorkspaceSearchServiceTest, AFailingFullTextSearchSaysSo)
{
    // A success first puts prompts and snippets in place, so the checks below show that a failure
    // clears them.
    search(QStringLiteral("first"));
    queries.failing = true;
    search(QStringLiteral("second"));
    EXPECT_EQ(service->errorText(), WorkspaceSearchService::searchFailedText);
    EXPECT_TRUE(service->dialogResults().empty());
    // The snippets go as well, although only the prompt search fails here.
    EXPECT_TRUE(service->snippetResults().empty());
    EXPECT_TRUE(service->hasSearched());
    EXPECT_FALSE(service->isSearching());
}

TEST_F(WorkspaceSearchServiceTest, ScopeProjectAndFilter)
{
    search(QStringLiteral("plan"));
    // Ids are trimmed, and blanks and duplicates are dropped, so these three entries become the
    // single id t1. The flag includes snippets.
    service->configureScope(QStringList{QStringLiteral(" t1 "), QString(), QStringLiteral("t1")}, true);
    settle();
    EXPECT_EQ(queries.calls.back().kind, QStringLiteral("snippets"));
    // The snippet call follows the prompt call in a full-text run, so the prompt call is the
    // second from the end.
    EXPECT_EQ(queries.calls[queries.calls.size() - 2].conversationIds, QStringList{QStringLiteral("t1")});

    // The same scope, project or filter again announces nothing.
    const int before = notifications;
    // Equal to the scope above once that one has been tidied, so this is no change.
    service->configureScope(QStringList{QStringLiteral("t1")}, true);
    service->setProjectFilter(std::nullopt);
    service->setConversationStatusFilter(ConversationStatusFilter::all());
    EXPECT_EQ(notifications, before);

    // No tasks: no prompt query, snippets still searched; excluding snippets drops them at once.
    const int dialogCalls = queries.count(QStringLiteral("dialogs"));
    // An empty list and nullopt differ. The empty list leaves no conversation to search, so the
    // prompt query is skipped, while nullopt further down lets it run again.
    service->configureScope(QStringList{}, true);
    settle();
    EXPECT_EQ(queries.count(QStringLiteral("dialogs")), dialogCalls);
    EXPECT_TRUE(service->dialogResults().empty());
    EXPECT_EQ(service->snippetResults().size(), 1u);
    service->configureScope(QStringList{}, false);
    EXPECT_TRUE(service->snippetResults().empty());

    // The scope has to be lifted too, since an empty scope would start no prompt search to carry
    // the project.
    service->setProjectFilter(QStringLiteral("p1"));
    service->configureScope(std::nullopt, true);
    settle();
    EXPECT_EQ(queries.calls[queries.calls.size() - 2].projectId, QStringLiteral("p1"));

    // The status filter answers straight away, without a new search.
    service->setConversationStatusFilter(ConversationStatusFilter::selected({QStringLiteral("DONE")}));
    EXPECT_TRUE(service->matchesConversationStatusFilter(QStringLiteral("DONE")));
    EXPECT_FALSE(service->matchesConversationStatusFilter(QStringLiteral("OPEN")));
}

TEST_F(WorkspaceSearchServiceTest, ANewerSearchWinsOverASlowerOlderOne)
{
    // The first search keeps its own reference to this gate, so resetting `hold` below leaves it
    // waiting while the next search runs straight through.
    queries.hold = AsyncGate::create();
    service->setQueryText(QStringLiteral("slow"));
    timers.advance(WorkspaceSearchService::kDebounceMs);
    EXPECT_TRUE(service->isSearching());
    std::shared_ptr<AsyncGate> slow = queries.hold;
    queries.hold.reset();
    service->setQueryText(QStringLiteral("fast"));
    timers.advance(WorkspaceSearchService::kDebounceMs);
    // Checked without waiting for idle, because the older run is still held. The newer one
    // finishes inside advance(), since the fake does not suspend without a gate.
    EXPECT_EQ(resultQueries(), QStringList{QStringLiteral("fast")});
    slow->open();
    runToCompletion(service->waitUntilIdle());
    // The slow search has now ended with a hit of its own, which has to be discarded.
    EXPECT_EQ(resultQueries(), QStringList{QStringLiteral("fast")});

    // Cleared while a search runs: the old outcome does not come back.
    queries.hold = AsyncGate::create();
    service->setQueryText(QStringLiteral("again"));
    timers.advance(WorkspaceSearchService::kDebounceMs);
    service->clear();
    queries.hold->open();
    runToCompletion(service->waitUntilIdle());
    EXPECT_TRUE(service->dialogResults().empty());
    EXPECT_FALSE(service->hasSearched());

    // Gone while a search runs: nothing is touched when it ends.
    service->setQueryText(QStringLiteral("late"));
    // Setting the gate after the edit is early enough, because the fake reads it only when the
    // debounce starts the search.
    queries.hold = AsyncGate::create();
    timers.advance(WorkspaceSearchService::kDebounceMs);
    // The search is suspended in the fake at this point. The fake outlives the service, so opening
    // the gate lets the search resume with only the service gone.
    service.reset();
    queries.hold->open();
    // There is no service left to wait on, so the event loop is turned by hand, the second time
    // for anything posted during the first.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

TEST_F(WorkspaceSearchServiceTest, RestoringASavedSearchBox)
{
    // All three modes are requested, but regex and whole word cannot be on together, so regex
    // wins.
    service->restoreState(QStringLiteral("a|b"), true, true, true);
    EXPECT_EQ(service->queryText(), QStringLiteral("a|b"));
    EXPECT_TRUE(service->isRegexMode());
    EXPECT_TRUE(service->isCaseSensitive());
    EXPECT_FALSE(service->isWholeWord());
    // Restoring schedules a search through the debounce, just as typing does.
    settle();
    EXPECT_EQ(queries.calls.back().kind, QStringLiteral("regex"));

    // Modes need a query, so an empty saved text brings none of them back and leaves no search
    // pending.
    service->restoreState(QString(), true, true, false);
    EXPECT_FALSE(service->isRegexMode() || service->isCaseSensitive());
    EXPECT_TRUE(service->dialogResults().empty());
    EXPECT_FALSE(service->isSearchInProgress());
}

} // namespace
} // namespace quillory
