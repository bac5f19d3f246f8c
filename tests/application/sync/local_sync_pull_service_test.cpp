/*
 * Runs whole passes of `LocalSyncPullService` against a test library and checks what each leaves
 * behind: rows, cursor, watermark, announcements, log lines and backups. The page-logic tests line
 * up responses in a scripted transport, whose `elapsed` doubles as the service's monotonic clock,
 * so pacing depends on `requestTime` and not on real time. The safeguard tests add a recording
 * backup service and a fixed newest commit. The last fixture pushes from one signed-in device to a
 * loopback server and pulls as another. Feed commits must keep rising past the stored cursor, so a
 * test that starts numbering again at 1 first sets the cursor back with `seedState`.
 */
#include "application/services/sync/local_sync_pull_service.h"
#include "application/services/sync/newest_commit_tracking_state_client.h"
#include "application/services/sync/sync_newest_commit_source.h"
#include "application/services/sync/sync_pull_protocol_exception.h"
#include "application/services/sync/sync_pull_timeout_exception.h"
#include "application/services/sync/sync_safety_backup_notices.h"
#include "core/quillory_error.h"
#include "domain/records/sync_state_table.h"
#include "infrastructure/network/account/http_auth_api_client.h"
#include "infrastructure/network/scripted_token_provider.h"
#include "infrastructure/network/sync/http_sync_pull_transport.h"
#include "infrastructure/network/sync/http_sync_push_transport.h"
#include "infrastructure/network/sync/http_sync_state_bootstrap_client.h"
#include "infrastructure/network/sync/sync_generation_mismatch_exception.h"
#include "infrastructure/repositories/dialog_repository.h"
#include "infrastructure/repositories/sync/sync_state_repository.h"
#include "infrastructure/storage/app_data_backup_exporter.h"
#include "infrastructure/storage/app_data_safety_backup_service.h"
#include "infrastructure/storage/local_safety_backup_service.h"
#include "local_delete_purge_fixture.h"
#include "pulled_change.h"
#include "support/loopback_http_server.h"
#include "support/loopback_sync_server.h"
#include "support/seeded_id_generator.h"
#include "support/signed_in_sync_device.h"
#include "support/sync_test_account.h"
#include "support/sync_test_ids.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <deque>
#include <tuple>

namespace quillory::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// Answers pull requests with the pages a test lines up and keeps the requests; a page may be an
// error instead. Each request moves the pass's monotonic clock on by `requestTime`.
class ScriptedPullTransport final : public SyncPullTransport {
public:
    // Being a coroutine, it hands its exception to whoever awaits the task. The request is
    // recorded and the clock moved before the page lookup, so a request that finds no page still
    // counts in both.
    QCoro::Task<SyncPullResponse> pullChanges(SyncPullRequest request) override
    {
        requests.push_back(request);
        elapsed += requestTime;
        // A request beyond the lined-up pages fails the pass with this message, so a service that
        // asks once too often shows up as an unexpected failure instead of getting an old page
        // again.
        if (pages.empty()) {
            throw StateError(QStringLiteral("no page lined up"));
        }
        SyncPullResponse page = pages.front();
        pages.pop_front();
        co_return page;
    }

    // Taken from the front, one for each request. Tests that assign the whole deque also drop
    // pages an earlier pass left unrequested; those that push to it rely on the earlier ones being
    // used up.
    std::deque<SyncPullResponse> pages;
    std::vector<SyncPullRequest> requests;
    // Only ever grows, across passes too, as a monotonic clock must; tests change `requestTime`
    // and leave this alone.
    std::chrono::microseconds elapsed{0};
    std::chrono::microseconds requestTime{0};
};

// A snippet at its first row version, committed as the feed's `commitId`.
SyncPullChange snippetChange(qint64 commitId, const QString& id, Json snapshot = Json::object())
{
    // An empty snapshot selects the default fields, so a caller cannot send an empty one through
    // this helper. Tests that want a change to fail pass a snapshot with a wrongly typed field
    // instead. The move happens only in the branch where the emptiness check has already been
    // made.
    SyncPullChange change = testing::pulledChange(
        SyncEntityType::snippet, id,
        snapshot.empty()
            ? Json{{"includeInNewPrompts", false}, {"title", "T"}, {"content", "C"}, {"createdAt", 1}, {"updatedAt", 2}}
            : std::move(snapshot));
    change.commitId = commitId;
    return change;
}

// The cursor is given apart from the changes so that a test can make the two disagree. A
// consistent page repeats its last change's commit, and a consistent empty page repeats the cursor
// it was asked with.
SyncPullResponse page(std::vector<SyncPullChange> changes, qint64 nextCommitId, bool hasMore = false)
{
    return {std::move(changes), nextCommitId, hasMore};
}

Json pulledProject(const char* name)
{
    return Json{{"name", name}, {"createdAt", 1}, {"updatedAt", 2}};
}

// A task travels as entity type `conversation` and lands in the `conversations` table; its project
// is named by `projectId`.
Json pulledTask(const char* projectId, const char* title)
{
    return Json{{"projectId", projectId}, {"title", title}, {"status", "OPEN"}, {"pinned", false},
                {"priority", 3},          {"createdAt", 1}, {"updatedAt", 2}};
}

// A prompt travels as entity type `dialog` and names its task in `conversationId`. `sortOrder`
// decides its place in the task's list, which the watching test below relies on.
Json pulledPrompt(const char* taskId, int sortOrder)
{
    return Json{{"conversationId", taskId}, {"draftText", "text"}, {"status", "OPEN"},
                {"sortOrder", sortOrder},   {"createdAt", 1},      {"updatedAt", 2}};
}

// Member order matters: `service` keeps working with `transport`, `seededIds` and the base's
// library, so these are declared before it and destroyed after it. The service built here has no
// safeguards; the derived fixture adds them.
class LocalSyncPullServiceTest : public LocalDeletePurgeFixture {
protected:
    // Runs after the members are built, so `syncState` can be used. Each test therefore starts
    // with an account row at generation "g1" and cursor 0, waiting for its first sync.
    LocalSyncPullServiceTest() { seedState(SyncBootstrapState::initialSyncPending, QStringLiteral("g1"), 0); }

    // Sets both the last applied commit and the pull watermark to `cursor`, in one transaction
    // with the bootstrap state. Tests call it again in mid-test to move the cursor back before a
    // feed that starts over at commit 1, or on to the commit already reached.
    void seedState(SyncBootstrapState bootstrap, const QString& generation, qint64 cursor)
    {
        library_.write<void>([=, this](WriteContext& context) {
            syncState.upsertSyncState(context, kAccount, bootstrap, generation);
            syncState.updateCursor(context, kAccount, cursor, cursor);
        });
    }

    // A missing account row makes `value()` throw, which fails the test instead of comparing
    // against defaults.
    SyncState state()
    {
        return library_
            .read<std::optional<SyncState>>(
                [this](SqliteConnection& connection) { return syncState.getByAccountId(connection, kAccount); })
            .value();
    }

    // Runs the pass to its end and lets its exception through, which `pullFailure` and the tests
    // with their own `catch` depend on. The 200 is the page limit that appears in the request
    // body.
    LocalSyncPullResult pull(LocalSyncPullService& service)
    {
        return runToCompletion(
            service.pullChanges(kAccount, 200, QStringLiteral("device-this"), QStringLiteral("This Mac")));
    }

    // Gives the message of a failed pass, or an empty string if it succeeded. Exceptions that are
    // not a `QuilloryError` go on to the test framework and fail the test.
    QString pullFailure(LocalSyncPullService& service)
    {
        try {
            pull(service);
        } catch (const QuilloryError& error) {
            return error.message();
        }
        return QString();
    }

    qint64 snippets() { return library_.scalar(QStringLiteral("SELECT COUNT(*) FROM snippets")); }

    SeededIdGenerator seededIds{11};
    SyncStateRepository syncState{library_.database(), library_.clock()};
    ScriptedPullTransport transport;
    // The last argument replaces real time by the transport's scripted time, so announcement paces
    // pass only when a request is answered.
    LocalSyncPullService service{library_.database(), transport,        purge(),
                                 seededIds,           library_.clock(), [this] { return transport.elapsed; }};
};

// Uses the HTTP transport and not the scripted one, so the test fixes the request on the wire as
// well as the resulting state. An empty page that leaves the cursor at 0 is a complete pass: it
// takes the library from its initial sync to ready.
TEST_F(LocalSyncPullServiceTest, EmptyFirstPageMarksTheLibraryReady)
{
    LoopbackHttpServer server;
    server.setHandler(
        [](const auto&) { return LoopbackHttpServer::json(R"({"changes":[],"nextCommitId":0,"hasMore":false})"); });
    QNetworkAccessManager http;
    ScriptedTokenProvider tokens;
    HttpSyncPullTransport http_transport(http, server.url(QStringLiteral("/api/sync/pull")), tokens, 10s);
    LocalSyncPullService overHttp(library_.database(), http_transport, purge(), seededIds, library_.clock());
    // Set to a fixed moment so that the time of the successful pull can be compared exactly.
    library_.clock().setNowMs(1'700'000'000'000);

    const LocalSyncPullResult result = pull(overHttp);

    // Compares the whole result: the empty page counts as a request and a page, while the fields
    // not named here must still have their default values.
    EXPECT_EQ(result, (LocalSyncPullResult{.requestCount = 1, .pageCount = 1}));
    ASSERT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(server.requests()[0].method, "POST");
    // Compared byte for byte, so key order and spelling are part of the check. The cursor 0 and
    // the generation "g1" come from the seeded state, the limit from `pull`.
    EXPECT_EQ(server.requests()[0].body,
              QByteArray(R"({"afterCommitId":0,"limit":200,"syncProtocolVersion":2,"syncGenerationId":"g1"})"));
    const SyncState after = state();
    EXPECT_EQ(after.bootstrapState, SyncBootstrapState::ready);
    EXPECT_EQ(after.lastSuccessfulPullAt, 1'700'000'000'000);
    EXPECT_EQ(after.lastAppliedCommitId, 0);
    // A finished pass clears the watermark; a failed one keeps it, as the next tests check.
    EXPECT_FALSE(after.currentPullWatermarkCommitId);
}

// A page is checked as a whole before its first change is applied. In the first case commit 5
// would be fine after cursor 4, yet it isn't written either, because the second change repeats it.
TEST_F(LocalSyncPullServiceTest, InconsistentPagesFailBeforeAnythingOfThemIsWritten)
{
    // All cases start from cursor 4. Commits must rise strictly, so 5 after 5 and 4 after the
    // cursor 4 both fail. The page's cursor must be its last change's, so 7 after 6 fails. An
    // empty page must neither promise more, which would lead to the same request again, nor move
    // the cursor: going from 4 to 9 would skip commits 5 to 9.
    const struct {
        SyncPullResponse page;
        QString failure;
    } cases[] = {
        {page({snippetChange(5, QStringLiteral("a")), snippetChange(5, QStringLiteral("b"))}, 5),
         QStringLiteral("invalid sync pull page: commitId 5 did not advance beyond 5")},
        {page({snippetChange(4, QStringLiteral("a"))}, 4),
         QStringLiteral("invalid sync pull page: commitId 4 did not advance beyond 4")},
        {page({snippetChange(6, QStringLiteral("a"))}, 7),
         QStringLiteral("invalid sync pull page: nextCommitId 7 does not match the final change commitId 6")},
        {page({}, 4, true),
         QStringLiteral("invalid sync pull page: hasMore cannot be true when no changes were returned")},
        {page({}, 9),
         QStringLiteral("invalid sync pull page: empty page nextCommitId 9 does not match requested cursor 4")},
    };
    seedState(SyncBootstrapState::ready, QStringLiteral("g1"), 4);
    for (const auto& testCase : cases) {
        // Replaces the deque, so each case gets exactly its own page. The state needs no reseeding
        // because a refused page leaves the cursor at 4.
        transport.pages = {testCase.page};
        EXPECT_EQ(pullFailure(service), testCase.failure);
        EXPECT_EQ(snippets(), 0);
        EXPECT_EQ(state().lastAppliedCommitId, 4);
        EXPECT_EQ(state().currentPullWatermarkCommitId, 4) << "the watermark of the page before stays";
        EXPECT_FALSE(state().lastSuccessfulPullAt);
    }
}

// Here the page is consistent and one change in it cannot be applied. Unlike a refused page, it
// keeps what came before the bad change, and the cursor stops at the last applied commit.
TEST_F(LocalSyncPullServiceTest, AChangeThatCannotBeAppliedStopsThePassRightAfterTheLastAppliedOne)
{
    // A page reaches the worker in runs, the next one queued while one is written: a failure stops
    // the runs queued behind it too.
    constexpr qint64 run = qint64(LocalSyncPullService::changesPerRun);
    // The broken change lies in the middle of the first run, at the start of the second, at the
    // very end of the third, and in a page shorter than that. With the run length as r, the second
    // case must leave r changes applied and the cursor at r, although a third run follows.
    const struct {
        qint64 changes;
        qint64 broken;
    } cases[] = {{3 * run, run / 2}, {3 * run, run + 1}, {3 * run, 3 * run}, {3, 2}};
    for (const auto& [changes, broken] : cases) {
        SCOPED_TRACE(broken);
        // Each case numbers its commits from 1 again, so the cursor has to go back to 0 first. The
        // snippets of earlier cases stay, which is why counts are taken as differences.
        seedState(SyncBootstrapState::initialSyncPending, QStringLiteral("g1"), 0);
        const qint64 snippetsBefore = snippets();
        std::vector<SyncPullChange> pageChanges;
        for (qint64 commit = 1; commit <= changes; ++commit) {
            // The id holds the case's two numbers as well as the commit, so no case updates a
            // snippet of an earlier one and the count of new rows stays exact.
            const QString id = QStringLiteral("%1-%2-%3").arg(changes).arg(broken).arg(commit);
            // A string where a boolean is required passes the page check, which looks at commits,
            // and fails only when the change is applied.
            pageChanges.push_back(commit == broken ? snippetChange(commit, id, Json{{"includeInNewPrompts", "yes"}})
                                                   : snippetChange(commit, id));
        }
        // The page promises more, but a failed pass must not ask for it: a second request would
        // find no page and fail with the transport's message instead of the one expected below.
        transport.pages = {page(std::move(pageChanges), changes, true)};
        EXPECT_EQ(pullFailure(service),
                  QStringLiteral("sync pull snapshot field \"includeInNewPrompts\" must be a boolean."));
        EXPECT_EQ(snippets() - snippetsBefore, broken - 1);
        EXPECT_EQ(state().lastAppliedCommitId, broken - 1);
        // The watermark already stands at the page's end while the cursor stays before the broken
        // change. For 3 changes with the second broken, that is watermark 3 and cursor 1.
        EXPECT_EQ(state().currentPullWatermarkCommitId, changes);
        const QStringList logged = logLinesWith(QStringLiteral("sync pull could not apply change"));
        // Stops the test here on an empty list, since `back()` below needs an entry.
        ASSERT_FALSE(logged.isEmpty());
        for (const QString& detail :
             {QStringLiteral("\"commitId\":%1,").arg(broken), QStringLiteral("\"entityType\":\"snippet\""),
              QStringLiteral("\"entityId\":\"%1-%2-%2\"").arg(changes).arg(broken)}) {
            EXPECT_TRUE(logged.back().contains(detail)) << detail.toStdString();
        }
    }
    // One line for each failed pass: the changes dropped behind the broken one are not logged as
    // failures of their own.
    EXPECT_EQ(logLinesWith(QStringLiteral("sync pull could not apply change")).size(), qsizetype(std::size(cases)));

    // The next pass starts with the failed change again.
    const qint64 snippetsBefore = snippets();
    // The last case left the cursor at 1, so the feed goes on with commit 2, this time with a
    // snapshot that can be applied.
    transport.pages = {page({snippetChange(2, QStringLiteral("b")), snippetChange(3, QStringLiteral("c"))}, 3),
                       page({}, 3)};
    const LocalSyncPullResult result = pull(service);
    // The last request still asks from commit 1: the first page has `hasMore` false and ends the
    // pass, so the empty page behind it is not fetched.
    EXPECT_EQ(transport.requests.back().afterCommitId, 1);
    EXPECT_EQ(result.changeCount, 2);
    EXPECT_EQ(result.lastAppliedCommitId, 3);
    EXPECT_EQ(snippets() - snippetsBefore, 2);
}

TEST_F(LocalSyncPullServiceTest, TheListsOnScreenHearOfAPassAtMostOncePerPaceAndOfAFailedPageWhatItApplied)
{
    // Each change is written in a transaction of its own; the open lists follow after the page that
    // ends an announcement pace, and at the end of the pass.
    QSignalSpy announced(&library_.database().connection(), &DatabaseConnection::tablesChanged);
    // Counts only the announcements that name the `snippets` table, since the pass also writes its
    // own sync state.
    const auto snippetAnnouncements = [&announced] {
        int count = 0;
        for (const QList<QVariant>& arguments : announced) {
            count += arguments.at(0).value<QSet<QString>>().contains(QStringLiteral("snippets")) ? 1 : 0;
        }
        return count;
    };
    // Three pages are pulled in each case. With a pace of 1 s, the middle case has the clock at
    // 501 ms, 1002 ms and 1503 ms: the second page ends the pace and is announced, and the third
    // is announced by the end of the pass.
    const struct {
        std::chrono::microseconds requestTime;
        int announcements;
    } cases[] = {
        // Without the hold each write's announcement came with it: eight here.
        {0s, 1},
        // After the second page (the pace's end) and at the end.
        {LocalSyncPullService::announcementPace / 2 + 1ms, 2},
        // After each page; the last one's with the end of the pass.
        {LocalSyncPullService::announcementPace, 3},
    };
    // Runs on through all cases, so ids never repeat and the number of snippets always equals the
    // last commit.
    qint64 commit = 0;
    for (const auto& [requestTime, announcements] : cases) {
        SCOPED_TRACE(requestTime.count());
        seedState(SyncBootstrapState::ready, QStringLiteral("g1"), commit);
        // Comes after the seeding so that only the pass's own writes are counted.
        announced.clear();
        transport.requestTime = requestTime;
        // Advances `commit` with each change, so calling it fixes the place of the page in the
        // feed.
        const auto nextPage = [&](int changes, bool hasMore) {
            std::vector<SyncPullChange> pageChanges;
            for (int change = 0; change < changes; ++change) {
                ++commit;
                pageChanges.push_back(snippetChange(commit, QStringLiteral("s%1").arg(commit)));
            }
            return page(std::move(pageChanges), commit, hasMore);
        };
        // A braced list is evaluated from left to right, so the pages take consecutive commits: in
        // the first case 1 to 3, 4 to 5 and 6 to 8.
        transport.pages = {nextPage(3, true), nextPage(2, true), nextPage(3, false)};
        pull(service);
        // The last announcement comes back before a read issued after it.
        library_.settle();
        EXPECT_EQ(snippets(), commit);
        EXPECT_EQ(snippetAnnouncements(), announcements);
    }

    // A page that stops at a change that cannot be applied still announces the ones before it.
    announced.clear();
    // With the clock standing still no pace can end, so the announcement must come from the
    // failing pass itself.
    transport.requestTime = 0s;
    transport.pages = {page({snippetChange(commit + 1, QStringLiteral("f")),
                             snippetChange(commit + 2, QStringLiteral("bad"), Json{{"includeInNewPrompts", "yes"}})},
                            commit + 2)};
    EXPECT_FALSE(pullFailure(service).isEmpty());
    // Waits for the announcement to arrive, for up to 5 s, before the exact count is checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return snippetAnnouncements() >= 1; }, 5000));
    EXPECT_EQ(snippets(), commit + 1);
    EXPECT_EQ(snippetAnnouncements(), 1);
}

// Checks which pulled changes make an open list query again. It should follow changes to its task,
// its prompts and its current project, and stay quiet for those of others.
TEST_F(LocalSyncPullServiceTest, AnOpenTasksPromptListRunsAgainForEveryPullThatConcernsItsRows)
{
    qint64 commit = 0;
    // Pulls one page of the given changes and waits for the lists to follow. It takes the changes
    // by value because the snapshots are moved out of them, and goes on counting commits so that
    // each page lies beyond the cursor.
    const auto pullPage = [&](std::vector<std::tuple<SyncEntityType, QString, Json>> changes) {
        std::vector<SyncPullChange> pageChanges;
        for (auto& [type, id, snapshot] : changes) {
            ++commit;
            pageChanges.push_back(pulledChange(type, id, std::move(snapshot), commit));
        }
        transport.pages = {page(std::move(pageChanges), commit)};
        pull(service);
        // The delivery counts below are exact, so a rerun that the pull set off must have arrived
        // before this returns.
        library_.settle();
        library_.settle();
    };
    // Parents come before children, so a task finds its project and a prompt its task.
    pullPage({{SyncEntityType::project, "p1", pulledProject("One")},
              {SyncEntityType::project, "p2", pulledProject("Two")},
              {SyncEntityType::conversation, "task-a", pulledTask("p1", "A")},
              {SyncEntityType::conversation, "task-b", pulledTask("p1", "B")},
              {SyncEntityType::dialog, "a1", pulledPrompt("task-a", 1)},
              {SyncEntityType::dialog, "b1", pulledPrompt("task-b", 2)}});

    DialogRepository dialogs(library_.database());
    // Declared before the watch whose callback writes to it, so it outlives that watch.
    std::vector<QStringList> deliveries;
    const auto watch = dialogs.watchDialogsForConversation(
        QStringLiteral("task-a"), [&deliveries](const KeyedListDelivery<DialogListItem>& delivery) {
            QStringList ids;
            for (const DialogListItem& item : *delivery.records) {
                ids << item.dialog.id;
            }
            deliveries.push_back(ids);
        });
    library_.settle();
    // One delivery, holding only the prompt of the watched task; "b1" belongs to the other one.
    ASSERT_EQ(deliveries, std::vector<QStringList>{{"a1"}});

    // The steps build on each other, so their order matters. `runsAgain` asks for a new delivery
    // even if the ids stay the same, as when the task or its project is renamed. After the move to
    // p2, a change to p1 no longer reaches the list, while one to p2, which did not before, now
    // does.
    const struct {
        const char* what;
        SyncEntityType type;
        QString id;
        Json snapshot;
        bool runsAgain;
        QStringList prompts;
    } steps[] = {
        {"a prompt of another task", SyncEntityType::dialog, "b2", pulledPrompt("task-b", 3), false, {"a1"}},
        {"a prompt of its own", SyncEntityType::dialog, "a2", pulledPrompt("task-a", 4), true, {"a1", "a2"}},
        {"its prompt moved to another task", SyncEntityType::dialog, "a1", pulledPrompt("task-b", 1), true, {"a2"}},
        {"another task's prompt moved to it",
         SyncEntityType::dialog,
         "b1",
         pulledPrompt("task-a", 5),
         true,
         {"a2", "b1"}},
        {"another task", SyncEntityType::conversation, "task-b", pulledTask("p1", "B2"), false, {"a2", "b1"}},
        {"its task", SyncEntityType::conversation, "task-a", pulledTask("p1", "A2"), true, {"a2", "b1"}},
        {"its task's project", SyncEntityType::project, "p1", pulledProject("One2"), true, {"a2", "b1"}},
        {"another project", SyncEntityType::project, "p2", pulledProject("Two2"), false, {"a2", "b1"}},
        // From here its project's bookkeeping is p2's.
        {"its task moved to another project",
         SyncEntityType::conversation,
         "task-a",
         pulledTask("p2", "A3"),
         true,
         {"a2", "b1"}},
        {"its task's former project", SyncEntityType::project, "p1", pulledProject("One3"), false, {"a2", "b1"}},
        {"its task's new project", SyncEntityType::project, "p2", pulledProject("Two3"), true, {"a2", "b1"}},
    };
    // Starts from the delivery made when the watch began, and grows only by the steps that concern
    // the list.
    std::size_t expectedRuns = deliveries.size();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        pullPage({{step.type, step.id, step.snapshot}});
        expectedRuns += step.runsAgain ? 1 : 0;
        // Ends the test at the first wrong count, because the later expected counts add to this
        // one.
        ASSERT_EQ(deliveries.size(), expectedRuns);
        EXPECT_EQ(deliveries.back(), step.prompts);
    }

    // A page of many tasks' changes is followed once, up to its last change.
    pullPage({{SyncEntityType::dialog, "b3", pulledPrompt("task-b", 6)},
              {SyncEntityType::dialog, "a3", pulledPrompt("task-a", 7)},
              {SyncEntityType::dialog, "b4", pulledPrompt("task-b", 8)}});
    // Three changes, one of them for the watched task and the last for the other one, give a
    // single delivery that already holds the new prompt.
    ASSERT_EQ(deliveries.size(), expectedRuns + 1);
    // In the order of `sortOrder`: "a2" has 4, "b1" 5 and "a3" 7.
    EXPECT_EQ(deliveries.back(), (QStringList{"a2", "b1", "a3"}));
}

TEST_F(LocalSyncPullServiceTest, ListsThatTakeLongToFollowAreToldLessOftenButAlwaysOfTheEnd)
{
    // A list whose every run costs the worker at least 100 ms: after a run the next announcement
    // waits for twenty times that (2 s) instead of the pace (1 s), which each page's request takes.
    std::vector<qint64> counts;
    const auto watch = library_.database().watch<qint64>(
        {QStringLiteral("snippets")},
        [](SqliteConnection& connection) {
            // Sleeps on the thread that runs the query, which makes each run of this list
            // expensive in real time while the pass's own clock is scripted.
            QThread::msleep(100);
            return std::get<qint64>(*connection.queryScalar(QStringLiteral("SELECT COUNT(*) FROM snippets")));
        },
        [&counts](const qint64& count) { counts.push_back(count); });
    // Lets the first result, a count of 0, arrive before the pass starts, so it is surely among
    // the counts.
    library_.settle();
    transport.requestTime = LocalSyncPullService::announcementPace;
    qint64 commit = 0;
    // Five pages of two snippets, each taking one pace; the first four promise more, and the fifth
    // ends the pass at commit 10.
    for (int pageIndex = 0; pageIndex < 5; ++pageIndex) {
        std::vector<SyncPullChange> changes;
        for (int change = 0; change < 2; ++change) {
            ++commit;
            changes.push_back(snippetChange(commit, QStringLiteral("s%1").arg(commit)));
        }
        transport.pages.push_back(page(std::move(changes), commit, pageIndex < 4));
    }
    pull(service);
    library_.settle();
    library_.settle();

    // Told after the first page, then at most after every other one; at the pace it was five times.
    EXPECT_GE(counts.size(), 2U);
    EXPECT_LE(counts.size(), 4U) << "the first result and at most three announcements";
    // However few announcements there were, the list ends with all ten snippets.
    EXPECT_EQ(counts.back(), commit);
}

// Two rules about when a pass may stop: time spent on a feed that still delivers doesn't end it,
// while a generation of nothing but blanks ends it before any request.
TEST_F(LocalSyncPullServiceTest, ABusyFeedIsNeverCutShortButAnEmptyGenerationIsRefused)
{
    // Three requests of 40 s put the clock at 120 s, four times the 30 s budget, and the pass must
    // still reach its last page.
    transport.requestTime = 40s;
    transport.pages = {page({snippetChange(1, QStringLiteral("a"))}, 1, true),
                       page({snippetChange(2, QStringLiteral("b"))}, 2, true), page({}, 2)};
    const LocalSyncPullResult result = pull(service);
    EXPECT_EQ(result.requestCount, 3);
    EXPECT_EQ(result.appliedCount, 2);
    EXPECT_EQ(state().lastAppliedCommitId, 2);

    EXPECT_EQ(SyncPullTimeoutException(LocalSyncPullService::passBudget).message(),
              QStringLiteral("sync pull pass timed out after 0:00:30.000000"));

    // Three spaces are not an empty string, so the service has to trim or otherwise recognise a
    // blank value.
    seedState(SyncBootstrapState::ready, QStringLiteral("   "), 2);
    // Clears the requests of the first pass so that the check at the end shows that the refused
    // one sent nothing.
    transport.requests.clear();
    // Caught by hand because the action named by the exception is checked too; a pass that
    // succeeds reaches the explicit failure.
    try {
        pull(service);
        ADD_FAILURE() << "a blank generation must be refused";
    } catch (const SyncGenerationMismatchException& error) {
        EXPECT_EQ(error.requiredAction(), QStringLiteral("sync_generation_required"));
    }
    EXPECT_TRUE(transport.requests.empty());
}

// A delete of a task from the feed, as another device made it.
SyncPullChange taskTombstone(qint64 commitId, const QString& id)
{
    // Only the task is named: its prompts go with it when the delete is applied, though the feed
    // has no change for them.
    SyncPullChange change;
    change.commitId = commitId;
    change.entityType = SyncEntityType::conversation;
    change.rawEntityType = QStringLiteral("conversation");
    change.entityId = id;
    change.operation = QStringLiteral("deleteEntity");
    change.rowVersion = 2;
    change.deletedAt = 5'000;
    change.snapshot = Json::object();
    // Differs from the "device-this" that `pull` gives as its own id, so the delete counts as
    // another device's.
    change.originClientDeviceId = QStringLiteral("device-other");
    return change;
}

// Writes its backups nowhere, remembering how many tasks the library held when each was asked for;
// it can be told to fail.
class RecordingSafetyBackups final : public LocalSafetyBackupService {
public:
    explicit RecordingSafetyBackups(TestLibraryDatabase& library)
        : library_(library)
    {
    }

    // The count is recorded before the failure is thrown, so a failed attempt is remembered too.
    // It shows how far the pass had come: 90 of 120 tasks means that a page of 30 deletes was
    // already applied.
    QCoro::Task<LocalSafetyBackupResult> createSafetyBackup() override
    {
        QCoro::Task<qint64> count = library_.database().read<qint64>([](SqliteConnection& connection) {
            return std::get<qint64>(*connection.queryScalar(QStringLiteral("SELECT COUNT(*) FROM conversations")));
        });
        tasksAtBackup.push_back(co_await std::move(count));
        if (failing) {
            throw StateError(QStringLiteral("the disk is full"));
        }
        // Numbered by the attempts recorded so far, so clearing `tasksAtBackup` starts the archive
        // names at 1 again.
        co_return LocalSafetyBackupResult{QStringLiteral("/backups/quillory_backup_%1.zip").arg(tasksAtBackup.size())};
    }

    std::vector<qint64> tasksAtBackup;
    bool failing = false;

private:
    TestLibraryDatabase& library_;
};

// What the server says is its newest commit, and how often it was asked.
class FixedNewestCommit final : public SyncNewestCommitSource {
public:
    // Ignores the account and the commit asked about, so a test fully controls the bound through
    // `newest`.
    QCoro::Task<std::optional<qint64>> newestCommitReaching(QString, qint64) override
    {
        ++asked;
        co_return newest;
    }

    // Without a value the server reports no commit at all, which puts every commit of a page
    // beyond it.
    std::optional<qint64> newest;
    int asked = 0;
};

// Tests here must pull through `guarded`; the inherited `service` works on the same library and
// transport but has no safeguards.
class LocalSyncPullSafeguardsTest : public LocalSyncPullServiceTest {
protected:
    // The base constructor has already stored a pending first sync; this overwrites it with a
    // library that is ready.
    LocalSyncPullSafeguardsTest() { seedState(SyncBootstrapState::ready, QStringLiteral("g1"), 0); }

    // `tasks` tasks of `promptsEach` prompts each, "task-0" onwards.
    void fillLibrary(int tasks, int promptsEach)
    {
        // Writes straight into the library, not through the feed. The result is `tasks` times (1 +
        // `promptsEach`) rows, the total the safeguard measures deletes against.
        for (int task = 0; task < tasks; ++task) {
            const QString id = QStringLiteral("task-%1").arg(task);
            library_.insertConversation(id);
            for (int prompt = 0; prompt < promptsEach; ++prompt) {
                DialogsCompanion values;
                values.id = QStringLiteral("%1-prompt-%2").arg(id).arg(prompt);
                values.conversationId = id;
                values.draftText = QStringLiteral("text");
                library_.insertDialog(values);
            }
        }
    }

    // Pages of tombstones for the tasks [first, first + count), `perPage` a page.
    void lineUpTaskDeletes(int first, int count, int perPage)
    {
        // Commits start at 1, so the stored cursor has to be 0 when the pass begins.
        qint64 commit = 0;
        for (int start = first; start < first + count; start += perPage) {
            std::vector<SyncPullChange> changes;
            // The smaller bound cuts the last page short if `count` is not a multiple of
            // `perPage`.
            for (int task = start; task < std::min(first + count, start + perPage); ++task) {
                changes.push_back(taskTombstone(++commit, QStringLiteral("task-%1").arg(task)));
            }
            transport.pages.push_back(page(changes, commit, true));
        }
        // Each page of deletes promises more, so this empty one has to end the pass. For 60
        // deletes at 30 a page, the pages end at commits 30 and 60, and this one repeats 60.
        transport.pages.push_back(page({}, commit));
    }

    qint64 tasks() { return library_.scalar(QStringLiteral("SELECT COUNT(*) FROM conversations")); }

    RecordingSafetyBackups backups{library_};
    SyncSafetyBackupNotices notices;
    FixedNewestCommit newest;
    // No source of the newest commit is given, so these passes test the backups without a bound on
    // commits. The objects pointed to are declared above and outlive the service.
    LocalSyncPullService guarded{
        library_.database(),
        transport,
        purge(),
        seededIds,
        library_.clock(),
        [this] { return transport.elapsed; },
        {.newestCommits = nullptr, .safetyBackups = &backups, .safetyBackupNotices = &notices}};
};

// A pass whose deletes take more than a quarter of the library's tasks and prompts, and at least
// 50 of them, writes a safety backup before the page that goes over, once, and says where it is.
TEST_F(LocalSyncPullSafeguardsTest, DeletesOfMuchOfTheLibraryAreAppliedOnlyAfterASafetyBackup)
{
    // Prompts count with their deleted task. 40 tasks with 80 prompts are 120 of 120. 30 of 120 is
    // just a quarter, so only the second page, at 60, asks for a backup. 30 tasks with 30 prompts
    // are 60 of 400, enough in number but only 15 %. 40 of 40 and 48 of 98 stay under 50, while 25
    // tasks with 25 prompts reach exactly 50.
    const struct {
        const char* what;
        int tasks;
        int promptsEach;
        int deleted;
        int perPage;
        // The number of tasks present at each expected backup; empty if the pass must not write
        // one.
        std::vector<qint64> tasksAtBackup;
    } cases[] = {
        {"everything, in one page", 40, 2, 40, 200, {40}},
        {"a third, over two pages: the backup comes before the second", 120, 0, 60, 30, {90}},
        {"15 %", 200, 1, 30, 200, {}},
        {"all of a library smaller than 50", 20, 1, 20, 200, {}},
        {"48 of 98", 49, 1, 24, 200, {}},
        {"50 of 100", 50, 1, 25, 200, {50}},
    };
    for (const auto& testCase : cases) {
        // Every case reuses the ids from "task-0", so the rows of the case before are removed,
        // prompts before the tasks they belong to.
        library_.write<void>([](WriteContext& context) {
            context.connection().execute(QStringLiteral("DELETE FROM dialogs"));
            context.connection().execute(QStringLiteral("DELETE FROM conversations"));
        });
        seedState(SyncBootstrapState::ready, QStringLiteral("g1"), 0);
        fillLibrary(testCase.tasks, testCase.promptsEach);
        backups.tasksAtBackup.clear();
        std::vector<QString> told;
        // The slot refers to `told`, which lives for one case only, so the connection is kept and
        // cut before the case ends. Otherwise the next case's notice would write to a destroyed
        // vector.
        const QMetaObject::Connection listening =
            QObject::connect(&notices, &SyncSafetyBackupNotices::written,
                             [&told](const QString& archivePath, qint64, qint64) { told.push_back(archivePath); });
        lineUpTaskDeletes(0, testCase.deleted, testCase.perPage);

        pull(guarded);

        QObject::disconnect(listening);
        EXPECT_EQ(backups.tasksAtBackup, testCase.tasksAtBackup) << testCase.what;
        // One notice for each backup, and none where no backup was due.
        EXPECT_EQ(told.size(), testCase.tasksAtBackup.size()) << testCase.what;
        EXPECT_EQ(tasks(), testCase.tasks - testCase.deleted) << testCase.what;
    }
    const QStringList logged = logLinesWith(QStringLiteral("safety backup written before a pull deleting much"));
    // The first, second and last cases are the ones that write a backup.
    ASSERT_EQ(logged.size(), 3);
    // The list of recorded backups is cleared for each case, so the first archive of each one has
    // number 1.
    EXPECT_TRUE(logged[0].contains(QStringLiteral("/backups/quillory_backup_1.zip")));
}

// 60 deletes out of 60 rows require a backup. If it fails, the pass ends with the backup's own
// error, and since the cursor stays at 0 the next pass will ask for the same deletes again.
TEST_F(LocalSyncPullSafeguardsTest, ASafetyBackupThatCannotBeWrittenStopsThePassBeforeItsDeletes)
{
    fillLibrary(60, 0);
    backups.failing = true;
    lineUpTaskDeletes(0, 60, 200);
    EXPECT_EQ(pullFailure(guarded), QStringLiteral("the disk is full"));
    EXPECT_EQ(tasks(), 60);
    EXPECT_EQ(state().lastAppliedCommitId, 0);
}

// A page naming commits beyond the newest one the server reported is refused before anything of it
// is written; the server is asked again first, since commits made since then are legitimate.
TEST_F(LocalSyncPullSafeguardsTest, APageBeyondTheServersNewestCommitIsRefused)
{
    // Only the source of the newest commit is set, so a refusal here can't come from the backup
    // safeguard.
    LocalSyncPullService bounded{library_.database(),
                                 transport,
                                 purge(),
                                 seededIds,
                                 library_.clock(),
                                 [this] { return transport.elapsed; },
                                 {.newestCommits = &newest}};
    // Commit 1 lies within the bound of 3 and commit 4 beyond it. The whole page is refused, so
    // the first snippet isn't written and neither cursor nor watermark moves.
    newest.newest = 3;
    transport.pages = {page({snippetChange(1, QStringLiteral("a")), snippetChange(4, QStringLiteral("b"))}, 4)};
    EXPECT_EQ(pullFailure(bounded),
              QStringLiteral("invalid sync pull page: commitId 4 lies beyond the server's newest commit 3"));
    EXPECT_EQ(snippets(), 0);
    EXPECT_EQ(state().lastAppliedCommitId, 0);
    EXPECT_EQ(state().currentPullWatermarkCommitId, 0);

    newest.newest.reset();
    transport.pages = {page({snippetChange(1, QStringLiteral("a"))}, 1)};
    EXPECT_EQ(pullFailure(bounded),
              QStringLiteral("invalid sync pull page: commitId 1 lies beyond the server's newest commit (none)"));

    // The bound is inclusive: a page ending exactly at the newest commit is applied.
    newest.newest = 4;
    transport.pages = {page({snippetChange(1, QStringLiteral("a")), snippetChange(4, QStringLiteral("b"))}, 4),
                       page({}, 4)};
    EXPECT_EQ(pull(bounded).lastAppliedCommitId, 4);
    EXPECT_EQ(snippets(), 2);
}

// The feed of the loopback server, written there by another device.
class LocalSyncPullFromServerTest : public LocalDeletePurgeFixture {
protected:
    // A record created by the second device. The mutation id is derived from the entity id, which
    // is enough here because each entity is created once; `sequence` gives the order in which the
    // device queued its changes.
    SyncPushMutationRequest create(SyncEntityType type, const QString& id, Json fields, qint64 sequence)
    {
        return {.clientMutationId = QStringLiteral("m-") + id,
                .accountId = kAccount,
                .deviceId = QStringLiteral("device-2"),
                .entityType = type,
                .entityId = id,
                .operation = PendingMutationOperation::create,
                .changedFields = std::move(fields),
                .localEnqueueSeq = sequence};
    }

    // Declared first, because the account client below is built from this server's endpoints and
    // from `http`.
    LoopbackSyncServer server;
    QNetworkAccessManager http;
    HttpAuthApiClient accounts{http, SyncTestAccount::endpoints(server), 10s};
    SeededIdGenerator seededIds{12};
};

// Two devices share one account: the first signs up, the second signs in to it. What the second
// pushes must arrive in the first one's library through the real HTTP clients.
TEST_F(LocalSyncPullFromServerTest, ChangesOfAnotherDeviceLandUnderTheServersIds)
{
    SignedInSyncDevice thisDevice(accounts, SyncTestAccount::signUp(server, accounts, QStringLiteral("device-1")));
    SignedInSyncDevice otherDevice(accounts, SyncTestAccount::signIn(accounts, QStringLiteral("device-2")));
    HttpSyncStateBootstrapClient stateClient(http, server.stateUrl(), thisDevice, 10s);
    // The server picks the generation, and the same one is used for the push and stored for the
    // pull.
    const QString generation = runToCompletion(stateClient.fetchState(std::nullopt)).activeGenerationId;

    HttpSyncPushTransport otherPush(http, server.pushUrl(), otherDevice, 10s);
    const Json times{{"createdAt", 1000}, {"updatedAt", 2000}};
    Json project = times;
    project["name"] = "Work";
    Json task = times;
    task.update(Json{{"title", "   "}, {"status", "OPEN"}, {"pinned", false}, {"priority", 3}});
    Json prompt = times;
    prompt.update(
        Json{{"conversationId", "srv-task"}, {"draftText", "findable words"}, {"status", "OPEN"}, {"sortOrder", 1}});
    Json snippet = times;
    snippet.update(Json{{"includeInNewPrompts", false}, {"title", "Sign-off"}, {"content", "kind regards"}});
    // The task comes before the prompt that refers to it as "srv-task".
    runToCompletion(otherPush.pushMutationsForGeneration(
        {create(SyncEntityType::project, QStringLiteral("srv-project"), project, 1),
         create(SyncEntityType::conversation, QStringLiteral("srv-task"), task, 2),
         create(SyncEntityType::dialog, QStringLiteral("srv-prompt"), prompt, 3),
         create(SyncEntityType::snippet, QStringLiteral("srv-snippet"), snippet, 4)},
        generation));

    SyncStateRepository syncState(library_.database(), library_.clock());
    // Sets no cursor, so the pass reads the feed from its beginning.
    library_.write<void>([&](WriteContext& writeContext) {
        syncState.upsertSyncState(writeContext, kAccount, SyncBootstrapState::initialSyncPending, generation);
    });
    HttpSyncPullTransport pullTransport(http, server.pullUrl(), thisDevice, 10s);
    LocalSyncPullService service(library_.database(), pullTransport, purge(), seededIds, library_.clock());
    const LocalSyncPullResult result =
        runToCompletion(service.pullChanges(kAccount, 200, QStringLiteral("device-1"), QStringLiteral("Laptop")));

    EXPECT_EQ(result.appliedCount, 4);
    EXPECT_EQ(library_.text(QStringLiteral("SELECT name FROM projects WHERE id = 'srv-project'")),
              QStringLiteral("Work"));
    // The task named no project, so it isn't put into the pulled "Work" but into the library's
    // entry for tasks without one.
    EXPECT_EQ(library_.text(QStringLiteral("SELECT project_id FROM conversations WHERE id = 'srv-task'")),
              QStringLiteral("project_no_project"));
    EXPECT_EQ(library_.text(QStringLiteral("SELECT derived_title FROM conversations WHERE id = 'srv-task'")),
              QStringLiteral("Untitled conversation"));
    // The words are found through the full-text tables, so applying a change has to keep the
    // search index up to date as well as the row.
    EXPECT_EQ(library_.scalar(QStringLiteral("SELECT COUNT(*) FROM dialog_fts WHERE dialog_fts MATCH 'findable'")), 1);
    EXPECT_EQ(library_.scalar(QStringLiteral("SELECT COUNT(*) FROM snippet_fts WHERE snippet_fts MATCH 'regards'")), 1);
    // A fresh cloud library numbers its commits from 1.
    const qint64 lastCommit = 4;
    EXPECT_EQ(result.lastAppliedCommitId, lastCommit);
    EXPECT_EQ(library_.scalar(QStringLiteral("SELECT last_applied_commit_id FROM sync_state")), lastCommit);
    EXPECT_EQ(library_.text(QStringLiteral("SELECT bootstrap_state FROM sync_state")), QStringLiteral("ready"));
}

// The service in its fault modes: a page deleting everything arrives only after a safety backup
// that holds the library, and a page naming commits the server never made moves no cursor.
TEST_F(LocalSyncPullFromServerTest, APageDeletingEverythingFollowsASafetyBackupAndAForgedPageMovesNothing)
{
    SignedInSyncDevice thisDevice(accounts, SyncTestAccount::signUp(server, accounts, QStringLiteral("device-1")));
    SignedInSyncDevice otherDevice(accounts, SyncTestAccount::signIn(accounts, QStringLiteral("device-2")));
    HttpSyncStateBootstrapClient stateClient(http, server.stateUrl(), thisDevice, 10s);
    // Wraps the state client so that one object both fetches the generation and later tells the
    // pull service the newest commit.
    NewestCommitTrackingStateClient newestCommits(stateClient);
    // Fetched before the push below, so the 60 new commits lie beyond what this answer knew. The
    // first pull can accept them only if the newest commit is asked for again.
    const QString generation = runToCompletion(newestCommits.fetchState(std::nullopt)).activeGenerationId;
    HttpSyncPushTransport otherPush(http, server.pushUrl(), otherDevice, 10s);
    std::vector<SyncPushMutationRequest> creates;
    for (int task = 0; task < 30; ++task) {
        const QString taskId = QStringLiteral("srv-task-%1").arg(task);
        // The sequence is taken before the element is added, so tasks and prompts number through
        // from 1 to 60, each prompt right after its task.
        creates.push_back(create(SyncEntityType::conversation, taskId,
                                 Json{{"title", "Task"},
                                      {"status", "OPEN"},
                                      {"pinned", false},
                                      {"priority", 3},
                                      {"createdAt", 1000},
                                      {"updatedAt", 2000}},
                                 qint64(creates.size() + 1)));
        creates.push_back(create(SyncEntityType::dialog, taskId + QStringLiteral("-prompt"),
                                 Json{{"conversationId", taskId.toStdString()},
                                      {"draftText", "words"},
                                      {"status", "OPEN"},
                                      {"sortOrder", 1},
                                      {"createdAt", 1000},
                                      {"updatedAt", 2000}},
                                 qint64(creates.size() + 1)));
    }
    runToCompletion(otherPush.pushMutationsForGeneration(creates, generation));

    SyncStateRepository syncState(library_.database(), library_.clock());
    library_.write<void>([&](WriteContext& writeContext) {
        syncState.upsertSyncState(writeContext, kAccount, SyncBootstrapState::initialSyncPending, generation);
    });
    // Writes a real archive under the test library's root, so the end of the test can look for the
    // file itself.
    AppDataBackupExporter exporter(library_.database(), AppStorageLayout(library_.rootPath()), library_.clock());
    AppDataSafetyBackupService safetyBackups(exporter);
    SyncSafetyBackupNotices notices;
    QStringList told;
    QObject::connect(&notices, &SyncSafetyBackupNotices::written,
                     [&told](const QString& archivePath, qint64, qint64) { told << archivePath; });
    HttpSyncPullTransport pullTransport(http, server.pullUrl(), thisDevice, 10s);
    LocalSyncPullService service(
        library_.database(), pullTransport, purge(), seededIds, library_.clock(), {},
        {.newestCommits = &newestCommits, .safetyBackups = &safetyBackups, .safetyBackupNotices = &notices});
    // Each call is a new pass of the same service and continues from the stored cursor.
    const auto pullAll = [&] {
        return runToCompletion(
            service.pullChanges(kAccount, 200, QStringLiteral("device-1"), QStringLiteral("Laptop")));
    };
    // 30 tasks and 30 prompts arrive as creates. Without deletes no backup is due, however much
    // changes.
    EXPECT_EQ(pullAll().appliedCount, 60);
    EXPECT_TRUE(told.isEmpty());

    // A page of deletes at commits the server never made.
    const qint64 cursor = library_.scalar(QStringLiteral("SELECT last_applied_commit_id FROM sync_state"));
    Json forged = Json::object();
    forged["changes"] = Json::array();
    for (int task = 0; task < 30; ++task) {
        // The page is consistent in itself: commits rise from 1'000'000 to 1'000'029 and the
        // page's cursor repeats the last one. Only the comparison with the server's newest commit
        // can refuse it.
        forged["changes"].push_back(Json{{"commitId", 1'000'000 + task},
                                         {"entityType", "conversation"},
                                         {"entityId", QStringLiteral("srv-task-%1").arg(task).toStdString()},
                                         {"operation", "deleteEntity"},
                                         {"rowVersion", 9},
                                         {"deletedAt", 5000},
                                         {"snapshot", Json::object()},
                                         {"originClientDeviceId", nullptr},
                                         {"committedAt", 5000}});
    }
    forged["nextCommitId"] = 1'000'029;
    forged["hasMore"] = false;
    // The fault answers one pull in place of the real feed; the pass after it reads the server's
    // own pages again.
    server.http().addFault({.method = "POST",
                            .path = "/api/sync/pull",
                            .response = LoopbackHttpServer::json(QByteArray::fromStdString(forged.dump()))});
    EXPECT_THROW(pullAll(), SyncPullProtocolException);
    EXPECT_EQ(library_.scalar(QStringLiteral("SELECT last_applied_commit_id FROM sync_state")), cursor);
    // No task is gone, and the single notice expected at the end shows that the refused page
    // didn't cause a backup either.
    EXPECT_EQ(library_.scalar(QStringLiteral("SELECT COUNT(*) FROM conversations")), 30);

    // Makes real deletes in the feed, for the 30 tasks and their 30 prompts, which the next pass
    // applies as 60 changes.
    server.deleteEverything(SyncTestAccount::accountId(thisDevice.session()));
    const LocalSyncPullResult deleted = pullAll();
    EXPECT_EQ(deleted.appliedCount, 60);
    EXPECT_EQ(library_.scalar(QStringLiteral("SELECT COUNT(*) FROM conversations")), 0);
    // Stops the test if there is no notice, since the path is read from it below.
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(QFileInfo(told[0]).isFile());
    // The archive has to lie in the backup directory of the same storage layout that the exporter
    // was given.
    EXPECT_EQ(QFileInfo(told[0]).absolutePath(), AppStorageLayout(library_.rootPath()).safetyBackupsDirectoryPath());
    ASSERT_EQ(logLinesWith(QStringLiteral("safety backup written before a pull deleting much")).size(), 1);
}

} // namespace
} // namespace quillory::testing
