#include "application/services/sync/local_sync_pull_service.h"
#include "application/services/sync/sync_pull_protocol_exception.h"
#include "application/services/sync/sync_pull_timeout_exception.h"
#include "core/quillory_error.h"
#include "domain/records/sync_state_table.h"
#include "infrastructure/network/account/http_auth_api_client.h"
#include "infrastructure/network/scripted_token_provider.h"
#include "infrastructure/network/sync/http_sync_pull_transport.h"
#include "infrastructure/network/sync/http_sync_push_transport.h"
#include "infrastructure/network/sync/http_sync_state_bootstrap_client.h"
#include "infrastructure/network/sync/sync_generation_mismatch_exception.h"
#include "infrastructure/repositories/sync/sync_state_repository.h"
#include "local_delete_purge_fixture.h"
#include "support/loopback_http_server.h"
#include "support/loopback_sync_server.h"
#include "support/seeded_id_generator.h"
#include "support/signed_in_sync_device.h"
#include "support/sync_test_account.h"
#include "support/sync_test_ids.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>

#include <deque>

namespace quillory::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// Answers pull requests with the pages a test lines up and keeps the requests; a page may be an
// error instead. Each request moves the pass's monotonic clock on by `requestTime`.
class ScriptedPullTransport final : public SyncPullTransport {
public:
    QCoro::Task<SyncPullResponse> pullChanges(SyncPullRequest request) override
    {
        requests.push_back(request);
        elapsed += requestTime;
        if (pages.empty()) {
            throw StateError(QStringLiteral("no page lined up"));
        }
        SyncPullResponse page = pages.front();
        pages.pop_front();
        co_return page;
    }

    std::deque<SyncPullResponse> pages;
    std::vector<SyncPullRequest> requests;
    std::chrono::microseconds elapsed{0};
    std::chrono::microseconds requestTime{0};
};

SyncPullChange snippetChange(qint64 commitId, const QString& id, Json snapshot = Json::object())
{
    SyncPullChange change;
    change.commitId = commitId;
    change.entityType = SyncEntityType::snippet;
    change.rawEntityType = QStringLiteral("snippet");
    change.entityId = id;
    change.operation = QStringLiteral("upsert");
    change.rowVersion = 1;
    change.snapshot =
        snapshot.empty()
            ? Json{{"includeInNewPrompts", false}, {"title", "T"}, {"content", "C"}, {"createdAt", 1}, {"updatedAt", 2}}
            : std::move(snapshot);
    change.originClientDeviceId = QStringLiteral("device-other");
    return change;
}

SyncPullResponse page(std::vector<SyncPullChange> changes, qint64 nextCommitId, bool hasMore = false)
{
    return {std::move(changes), nextCommitId, hasMore};
}

class LocalSyncPullServiceTest : public LocalDeletePurgeFixture {
protected:
    LocalSyncPullServiceTest() { seedState(SyncBootstrapState::initialSyncPending, QStringLiteral("g1"), 0); }

    void seedState(SyncBootstrapState bootstrap, const QString& generation, qint64 cursor)
    {
        library_.write<void>([=, this](WriteContext& context) {
            syncState.upsertSyncState(context, kAccount, bootstrap, generation);
            syncState.updateCursor(context, kAccount, cursor, cursor);
        });
    }

    SyncState state()
    {
        return library_
            .read<std::optional<SyncState>>(
                [this](SqliteConnection& connection) { return syncState.getByAccountId(connection, kAccount); })
            .value();
    }

    LocalSyncPullResult pull(LocalSyncPullService& service)
    {
        return runToCompletion(
            service.pullChanges(kAccount, 200, QStringLiteral("device-this"), QStringLiteral("This Mac")));
    }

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
    LocalSyncPullService service{library_.database(), transport,        purge(),
                                 seededIds,           library_.clock(), [this] { return transport.elapsed; }};
};

TEST_F(LocalSyncPullServiceTest, EmptyFirstPageMarksTheLibraryReady)
{
    LoopbackHttpServer server;
    server.setHandler(
        [](const auto&) { return LoopbackHttpServer::json(R"({"changes":[],"nextCommitId":0,"hasMore":false})"); });
    QNetworkAccessManager http;
    ScriptedTokenProvider tokens;
    HttpSyncPullTransport http_transport(http, server.url(QStringLiteral("/api/sync/pull")), tokens, 10s);
    LocalSyncPullService overHttp(library_.database(), http_transport, purge(), seededIds, library_.clock());
    library_.clock().setNowMs(1'700'000'000'000);

    const LocalSyncPullResult result = pull(overHttp);

    EXPECT_EQ(result, (LocalSyncPullResult{.requestCount = 1, .pageCount = 1}));
    ASSERT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(server.requests()[0].method, "POST");
    EXPECT_EQ(server.requests()[0].body,
              QByteArray(R"({"afterCommitId":0,"limit":200,"syncProtocolVersion":2,"syncGenerationId":"g1"})"));
    const SyncState after = state();
    EXPECT_EQ(after.bootstrapState, SyncBootstrapState::ready);
    EXPECT_EQ(after.lastSuccessfulPullAt, 1'700'000'000'000);
    EXPECT_EQ(after.lastAppliedCommitId, 0);
    EXPECT_FALSE(after.currentPullWatermarkCommitId);
}

TEST_F(LocalSyncPullServiceTest, InconsistentPagesFailBeforeAnythingOfThemIsWritten)
{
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
        transport.pages = {testCase.page};
        EXPECT_EQ(pullFailure(service), testCase.failure);
        EXPECT_EQ(snippets(), 0);
        EXPECT_EQ(state().lastAppliedCommitId, 4);
        EXPECT_EQ(state().currentPullWatermarkCommitId, 4) << "the watermark of the page before stays";
        EXPECT_FALSE(state().lastSuccessfulPullAt);
    }
}

TEST_F(LocalSyncPullServiceTest, AChangeThatCannotBeAppliedStopsThePassRightAfterTheLastAppliedOne)
{
    Json broken{{"includeInNewPrompts", "yes"}};
    transport.pages = {page({snippetChange(1, QStringLiteral("a")), snippetChange(2, QStringLiteral("bad"), broken),
                             snippetChange(3, QStringLiteral("c"))},
                            3, true)};
    EXPECT_EQ(pullFailure(service),
              QStringLiteral("sync pull snapshot field \"includeInNewPrompts\" must be a boolean."));
    EXPECT_EQ(snippets(), 1);
    EXPECT_EQ(state().lastAppliedCommitId, 1);
    EXPECT_EQ(state().currentPullWatermarkCommitId, 3);
    const QStringList logged = logLinesWith(QStringLiteral("sync pull could not apply change"));
    ASSERT_EQ(logged.size(), 1);
    for (const char* detail : {"\"commitId\":2", "\"entityType\":\"snippet\"", "\"entityId\":\"bad\""}) {
        EXPECT_TRUE(logged[0].contains(QLatin1String(detail))) << detail;
    }

    // The next pass starts with the failed change again.
    transport.pages = {page({snippetChange(2, QStringLiteral("b")), snippetChange(3, QStringLiteral("c"))}, 3),
                       page({}, 3)};
    const LocalSyncPullResult result = pull(service);
    EXPECT_EQ(transport.requests.back().afterCommitId, 1);
    EXPECT_EQ(result.changeCount, 2);
    EXPECT_EQ(result.lastAppliedCommitId, 3);
    EXPECT_EQ(snippets(), 3);
}

TEST_F(LocalSyncPullServiceTest, ABusyFeedIsNeverCutShortButAnEmptyGenerationIsRefused)
{
    transport.requestTime = 40s;
    transport.pages = {page({snippetChange(1, QStringLiteral("a"))}, 1, true),
                       page({snippetChange(2, QStringLiteral("b"))}, 2, true), page({}, 2)};
    const LocalSyncPullResult result = pull(service);
    EXPECT_EQ(result.requestCount, 3);
    EXPECT_EQ(result.appliedCount, 2);
    EXPECT_EQ(state().lastAppliedCommitId, 2);

    EXPECT_EQ(SyncPullTimeoutException(LocalSyncPullService::passBudget).message(),
              QStringLiteral("sync pull pass timed out after 0:00:30.000000"));

    seedState(SyncBootstrapState::ready, QStringLiteral("   "), 2);
    transport.requests.clear();
    try {
        pull(service);
        ADD_FAILURE() << "a blank generation must be refused";
    } catch (const SyncGenerationMismatchException& error) {
        EXPECT_EQ(error.requiredAction(), QStringLiteral("sync_generation_required"));
    }
    EXPECT_TRUE(transport.requests.empty());
}

// The feed of the loopback server, written there by another device.
class LocalSyncPullFromServerTest : public LocalDeletePurgeFixture {
protected:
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

    LoopbackSyncServer server;
    QNetworkAccessManager http;
    HttpAuthApiClient accounts{http, SyncTestAccount::endpoints(server), 10s};
    SeededIdGenerator seededIds{12};
};

TEST_F(LocalSyncPullFromServerTest, ChangesOfAnotherDeviceLandUnderTheServersIds)
{
    SignedInSyncDevice thisDevice(accounts, SyncTestAccount::signUp(server, accounts, QStringLiteral("device-1")));
    SignedInSyncDevice otherDevice(accounts, SyncTestAccount::signIn(accounts, QStringLiteral("device-2")));
    HttpSyncStateBootstrapClient stateClient(http, server.stateUrl(), thisDevice, 10s);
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
    runToCompletion(otherPush.pushMutationsForGeneration(
        {create(SyncEntityType::project, QStringLiteral("srv-project"), project, 1),
         create(SyncEntityType::conversation, QStringLiteral("srv-task"), task, 2),
         create(SyncEntityType::dialog, QStringLiteral("srv-prompt"), prompt, 3),
         create(SyncEntityType::snippet, QStringLiteral("srv-snippet"), snippet, 4)},
        generation));

    SyncStateRepository syncState(library_.database(), library_.clock());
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
    EXPECT_EQ(library_.text(QStringLiteral("SELECT project_id FROM conversations WHERE id = 'srv-task'")),
              QStringLiteral("project_no_project"));
    EXPECT_EQ(library_.text(QStringLiteral("SELECT derived_title FROM conversations WHERE id = 'srv-task'")),
              QStringLiteral("Untitled conversation"));
    EXPECT_EQ(library_.scalar(QStringLiteral("SELECT COUNT(*) FROM dialog_fts WHERE dialog_fts MATCH 'findable'")), 1);
    EXPECT_EQ(library_.scalar(QStringLiteral("SELECT COUNT(*) FROM snippet_fts WHERE snippet_fts MATCH 'regards'")), 1);
    // A fresh cloud library numbers its commits from 1.
    const qint64 lastCommit = 4;
    EXPECT_EQ(result.lastAppliedCommitId, lastCommit);
    EXPECT_EQ(library_.scalar(QStringLiteral("SELECT last_applied_commit_id FROM sync_state")), lastCommit);
    EXPECT_EQ(library_.text(QStringLiteral("SELECT bootstrap_state FROM sync_state")), QStringLiteral("ready"));
}

} // namespace
} // namespace quillory::testing
