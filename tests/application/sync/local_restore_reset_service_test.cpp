/*
 * Runs the restore reset service against a test database, with a recording marker store and
 * scripted clients in place of the server. A full run goes from the marker to the library lock, a
 * state request, the start of the restore, the baseline uploads and the completion; it ends with a
 * ready sync state, a cleared marker and no lock. The tests stop or resume that path at different
 * points and check which of the marker, the lock and the bookkeeping tables were left changed.
 * Each run reads the marker first, so a test sets it before calling run.
 */
#include "application/services/sync/local_restore_reset_service.h"

#include "application/services/sync/restore_reset_import_preparation_incomplete_exception.h"
#include "application/services/sync/restore_reset_marker_account_mismatch_exception.h"
#include "application/services/sync/unsupported_restore_reset_phase_exception.h"
#include "application/sync/restore_reset_fakes.h"
#include "core/quillory_error.h"
#include "domain/records/projects_table.h"
#include "domain/records/snippets_table.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/network/sync/sync_restore_in_progress_exception.h"
#include "infrastructure/repositories/sync/local_library_operation_already_locked_exception.h"
#include "infrastructure/repositories/sync/local_library_operation_lock_repository.h"
#include "infrastructure/repositories/sync/sync_state_repository.h"
#include "support/seeded_id_generator.h"
#include "support/sync_test_ids.h"
#include "support/test_library_database.h"

#include <gtest/gtest.h>

#include <map>

namespace quillory::testing {
namespace {

// Serves both as the marker's client restore id and as the lock owner. A lock held under this name
// lets the run continue, while one held under another name stops it.
const QString kOwner = QStringLiteral("client-restore-1");

// By default the marker is at the point where the local library has been replaced and the backend
// still has to be reset. Passing nullopt as the account gives an unclaimed marker. No expected
// counts are set here, so tests that depend on them add their own.
RestoreResetMarker runnableMarker(std::optional<QString> accountId = kAccount,
                                  const QString& phase = RestoreResetMarker::localReplacedBackendResetRequired)
{
    RestoreResetMarker marker{true, kOwner, phase};
    marker.accountId = std::move(accountId);
    marker.backupFingerprint = QStringLiteral("sha256:abc");
    marker.backupCreatedAt = QStringLiteral("2026-01-02T03:04:05.000Z");
    return marker;
}

// Sizes default to zero, so a case names just the tables it fills.
struct LibrarySize {
    int projects = 0;
    int conversations = 0;
    int dialogs = 0;
    int snippets = 0;

    int total() const { return projects + conversations + dialogs + snippets; }
};

// Rows in creation order (created_at 1, 2, …): projects, then tasks spread over the projects (or
// in no project), prompts spread over the tasks, snippets.
void seedLibrary(TestLibraryDatabase& library, const LibrarySize& size)
{
    library.write<void>([size](WriteContext& context) {
        SqliteConnection& connection = context.connection();
        // One counter runs through all four loops, so no two rows share a created_at and the order
        // by creation time is unambiguous.
        qint64 time = 1;
        for (int i = 0; i < size.projects; ++i) {
            const QString id = QStringLiteral("p%1").arg(i);
            TableOperations<ProjectsTable>(connection)
                .insert({.id = id, .name = id, .normalizedName = id, .createdAt = time, .updatedAt = time});
            ++time;
        }
        for (int i = 0; i < size.conversations; ++i) {
            // Three conversations over two projects land in p0, p1 and p0. The check for zero
            // projects also keeps the modulo from dividing by zero.
            const QString projectId =
                size.projects > 0 ? QStringLiteral("p%1").arg(i % size.projects) : QStringLiteral("project_no_project");
            TableOperations<ConversationsTable>(connection)
                .insert({.id = QStringLiteral("c%1").arg(i),
                         .projectId = projectId,
                         .title = QStringLiteral("Task %1").arg(i),
                         .createdAt = time,
                         .updatedAt = time,
                         .lastActivityAt = time});
            ++time;
        }
        // Dialogs need at least one conversation, because the parent is picked modulo that count.
        // With 4 dialogs and 3 conversations, d3 goes back to c0.
        for (int i = 0; i < size.dialogs; ++i) {
            TableOperations<DialogsTable>(connection)
                .insert({.id = QStringLiteral("d%1").arg(i),
                         .conversationId = QStringLiteral("c%1").arg(i % size.conversations),
                         .draftText = QStringLiteral("text %1").arg(i),
                         .sortOrder = i,
                         .createdAt = time,
                         .updatedAt = time});
            ++time;
        }
        for (int i = 0; i < size.snippets; ++i) {
            TableOperations<SnippetsTable>(connection)
                .insert({.id = QStringLiteral("s%1").arg(i),
                         .title = QStringLiteral("Snippet %1").arg(i),
                         .content = QStringLiteral("content"),
                         .createdAt = time,
                         .updatedAt = time});
            ++time;
        }
    });
}

// One library with the service over it and fakes for everything it talks to.
struct RestoreRig {
    // The service is declared last, so the database, ids and fakes passed to it are already
    // constructed, and it is destroyed before them.
    RestoreRig()
        : service({.database = library.database(),
                   .ids = ids,
                   .markers = markers,
                   .restoreClient = restore,
                   .stateClient = state,
                   .clock = library.clock()})
    {
        // A fixed time makes timestamps predictable; it turns up as 1000000 in the JSON expected
        // for an uploaded dialog.
        library.clock().setNowMs(1'000'000);
    }

    RestoreResetRunResult run(SyncPushContext context = {kAccount, QStringLiteral("device-1"), QStringLiteral("Mac")})
    {
        return runToCompletion(service.runIfNeeded(std::move(context)));
    }

    TestLibraryDatabase library;
    SeededIdGenerator ids{7};
    RecordingMarkerStore markers;
    ScriptedStateClient state;
    ScriptedRestoreClient restore;
    LocalRestoreResetService service;
};

class LocalRestoreResetServiceTest : public ::testing::Test {
protected:
    RestoreResetRunResult run(SyncPushContext context = {kAccount, QStringLiteral("device-1"), QStringLiteral("Mac")})
    {
        return rig.run(std::move(context));
    }

    // The table name is pasted into the SQL unescaped, so pass plain table names.
    qint64 count(const QString& table) { return library.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table); }
    // The lock is a row in a table, so it outlives a run that failed and can be checked
    // afterwards.
    bool locked() { return count(QStringLiteral("local_library_operation_locks")) > 0; }
    // Reads through a repository of its own over the same database, so the result is what was
    // stored and not something the service holds in memory.
    std::optional<SyncState> syncState()
    {
        SyncStateRepository repository(library.database(), library.clock());
        return runToCompletion(repository.getByAccountId(kAccount));
    }
    void setSyncState(SyncBootstrapState bootstrapState, const QString& generation)
    {
        SyncStateRepository repository(library.database(), library.clock());
        runToCompletion(repository.upsertSyncState(kAccount, bootstrapState, generation));
    }
    // Plants the lock row an earlier run would have left. It must be called inside a write
    // transaction, which is why the acquisition sits in the lambda.
    void lockAs(const QString& owner)
    {
        const qint64 now = library.clock().nowMs();
        library.write<void>([this, owner, now](WriteContext& context) {
            LocalLibraryOperationLockRepository(library.database())
                .acquireRestoreResetLockInCurrentTransaction(context, kAccount, now, owner);
        });
    }
    // A row in three of the tables a restore/reset clears.
    void fillBookkeeping()
    {
        // The values are chosen to differ from a rebuilt state: the meta row for p0 is dirty at
        // version 4, while a rebuild leaves version 1 and dirty 0. A row that survived would
        // therefore be noticed. The rows refer to p0, so the tests seed at least one project
        // first.
        library.write<void>([](WriteContext& context) {
            SqliteConnection& connection = context.connection();
            connection.execute(QStringLiteral(
                "INSERT INTO pending_mutations (client_mutation_id, account_id, device_id, entity_type, entity_id, "
                "operation, status, changed_fields_json, local_enqueue_seq, attempt_count, created_at, updated_at) "
                "VALUES ('m1', 'account-1', 'device-1', 'project', 'p0', 'update', 'queued', '{}', 1, 0, 1, 1)"));
            connection.execute(QStringLiteral(
                "INSERT INTO entity_sync_meta (entity_type, entity_id, account_id, last_known_server_row_version, "
                "dirty, pending_delete, updated_at) VALUES ('project', 'p0', 'account-1', 4, 1, 0, 1)"));
            connection.execute(
                QStringLiteral("INSERT INTO conflict_staging (id, entity_type, entity_id, account_id, conflict_kind, "
                               "remote_row_version, remote_snapshot_json, detected_at) "
                               "VALUES ('x1', 'project', 'p0', 'account-1', 'staleWrite', 3, '{}', 1)"));
        });
    }
    // Joins the chunks in upload order, for tests that care about the mutations and not about how
    // they were split.
    std::vector<SyncPushMutationRequest> uploaded() const
    {
        std::vector<SyncPushMutationRequest> all;
        for (const auto& chunk : restore.uploads) {
            all.insert(all.end(), chunk.begin(), chunk.end());
        }
        return all;
    }

    // The references below bind to members of rig, so rig has to be declared before them.
    RestoreRig rig;
    TestLibraryDatabase& library = rig.library;
    RecordingMarkerStore& markers = rig.markers;
    ScriptedStateClient& state = rig.state;
    ScriptedRestoreClient& restore = rig.restore;
};

TEST_F(LocalRestoreResetServiceTest, WithoutAnActiveMarkerNothingHappens)
{
    // The completed and failed markers still have restoreResetRequired set, and the third has it
    // cleared in a phase that would otherwise run. Together they show that the flag and the phase
    // both have to call for a run.
    RestoreResetMarker completed = runnableMarker();
    completed.phase = RestoreResetMarker::completed;
    RestoreResetMarker notRequired = runnableMarker(kAccount, RestoreResetMarker::baselineUploading);
    notRequired.restoreResetRequired = false;
    RestoreResetMarker failed = runnableMarker(kAccount, RestoreResetMarker::failed);

    // One fixture serves all four markers because none of them may change anything; the checks
    // after the loop cover the four runs together.
    for (const std::optional<RestoreResetMarker>& marker :
         {std::optional<RestoreResetMarker>(), std::optional(completed), std::optional(notRequired),
          std::optional(failed)}) {
        markers.marker = marker;
        EXPECT_EQ(run(), RestoreResetRunResult::notPerformed());
    }
    EXPECT_TRUE(state.requests.empty());
    EXPECT_EQ(restore.requestCount(), 0u);
    EXPECT_TRUE(markers.writes.empty());
    EXPECT_FALSE(locked());
}

TEST_F(LocalRestoreResetServiceTest, MarkersThatCannotBeClaimedAreRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char* name;
        RestoreResetMarker marker;
        QString contextAccount;
        QString message;
    };
    // An unclaimed marker can't be claimed by a blank account, so the second case gives the same
    // message as a mismatch. The last case uses lower-case text that differs from the completed
    // constant: phases are compared exactly, and an unknown one is refused instead of being taken
    // as finished.
    const Case cases[] = {
        {"another account", runnableMarker(QStringLiteral("account-2")), kAccount,
         QStringLiteral("restore reset belongs to a different or unknown account.")},
        {"blank context account", runnableMarker(std::nullopt), QStringLiteral("  "),
         QStringLiteral("restore reset belongs to a different or unknown account.")},
        {"import not finished", runnableMarker(kAccount, RestoreResetMarker::importStarted), kAccount,
         QStringLiteral("backup import did not durably finish replacing the local library.")},
        {"phase in lower case", runnableMarker(kAccount, QStringLiteral("completed")), kAccount,
         QStringLiteral("unsupported active restore reset phase: completed.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        markers.marker = c.marker;
        // Comparing the message lets one table cover different exception types. The failure is
        // recorded without leaving the test, so the remaining cases still run.
        try {
            run({c.contextAccount, QStringLiteral("device-1"), QString()});
            ADD_FAILURE() << "the run went ahead";
        } catch (const QuilloryError& error) {
            EXPECT_EQ(error.message(), c.message);
        }
        EXPECT_EQ(markers.marker, c.marker);
    }
    EXPECT_TRUE(markers.writes.empty());
    EXPECT_TRUE(state.requests.empty());
    EXPECT_EQ(restore.requestCount(), 0u);
    EXPECT_FALSE(locked());
}

TEST_F(LocalRestoreResetServiceTest, AMarkerWithoutAccountIsClaimedForTheSignedInAccountFirst)
{
    markers.marker = runnableMarker(std::nullopt);
    // The padding around the account id must be trimmed before it is stored, as the checks below
    // compare with the plain id.
    run({QStringLiteral("  account-1 "), QStringLiteral("device-1"), QString()});

    ASSERT_FALSE(markers.writes.empty());
    // The claim is a write of its own, made while the phase is still the original one. If the run
    // stops right after it, the marker already belongs to this account.
    EXPECT_EQ(markers.writes.front().accountId, kAccount);
    EXPECT_EQ(markers.writes.front().phase, RestoreResetMarker::localReplacedBackendResetRequired);
    for (const RestoreResetMarker& written : markers.writes) {
        EXPECT_EQ(written.accountId, kAccount);
    }
}

// Uses plain TEST because each case needs a fresh library and builds its own rig.
TEST(LocalRestoreResetServiceChunks, TheBaselineGoesUpInChunksOfOneHundredAndIsBookedAsItGoes)
{
    struct Case {
        LibrarySize size;
        std::vector<std::size_t> chunks;
    };
    // The sizes sit around the limit: an empty library sends no chunk, 10 + 30 + 50 + 10 = 100
    // fills one exactly, 101 spills a single mutation into a second, and 250 makes 100, 100 and
    // 50.
    const Case cases[] = {
        {{}, {}},
        {{.projects = 10, .conversations = 30, .dialogs = 50, .snippets = 10}, {100}},
        {{.projects = 10, .conversations = 30, .dialogs = 50, .snippets = 11}, {100, 1}},
        {{.projects = 10, .conversations = 40, .dialogs = 190, .snippets = 10}, {100, 100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size.total());
        RestoreRig rig;
        seedLibrary(rig.library, c.size);
        rig.markers.marker = runnableMarker();

        EXPECT_EQ(rig.run(), (RestoreResetRunResult{true, QStringLiteral("gen-completed")}));

        std::vector<std::size_t> sizes;
        // The numbering doesn't restart with a chunk: with 101 entities the second chunk holds
        // just number 101.
        qint64 expectedSeq = 1;
        for (const auto& chunk : rig.restore.uploads) {
            sizes.push_back(chunk.size());
            for (const SyncPushMutationRequest& mutation : chunk) {
                EXPECT_EQ(mutation.localEnqueueSeq, expectedSeq++);
            }
        }
        EXPECT_EQ(sizes, c.chunks);
        // The completion quotes the restore id and generation given at the start. It is expected
        // for the empty library too, although nothing was uploaded.
        EXPECT_EQ(rig.restore.completions, QStringList{QStringLiteral("device-1|restore/1|gen-started")});
        EXPECT_EQ(rig.markers.writtenPhases(),
                  (QStringList{RestoreResetMarker::backendResetStarted, RestoreResetMarker::baselineUploading,
                               RestoreResetMarker::completed}));
        // The final marker is written with the flag off before it is cleared. If the clearing were
        // interrupted, the next run would find a marker that asks for nothing.
        EXPECT_FALSE(rig.markers.writes.back().restoreResetRequired);
        EXPECT_EQ(rig.markers.writes.back().syncGenerationId, QStringLiteral("gen-completed"));
        EXPECT_FALSE(rig.markers.marker.has_value());
        EXPECT_EQ(rig.library.scalar(QStringLiteral("SELECT COUNT(*) FROM local_library_operation_locks")), 0);
        // Each uploaded entity must have one clean meta row. The version is 7 here but 1 when the
        // bookkeeping is rebuilt without an upload, so the two paths can't be mistaken for each
        // other.
        EXPECT_EQ(rig.library.scalar(QStringLiteral("SELECT COUNT(*) FROM entity_sync_meta WHERE "
                                                    "last_known_server_row_version = 7 AND dirty = 0 AND "
                                                    "account_id = 'account-1'")),
                  c.size.total());
        EXPECT_EQ(rig.library.text(QStringLiteral("SELECT sync_generation_id FROM sync_state WHERE bootstrap_state = "
                                                  "'ready' AND account_id = 'account-1'")),
                  QStringLiteral("gen-completed"));
    }
}

TEST_F(LocalRestoreResetServiceTest, StartsWithTheMarkersOwnerCountsAndBackup)
{
    RestoreResetMarker marker = runnableMarker();
    // Zero counts agree with the empty library of this test and are still sent explicitly, as the
    // dump below shows.
    marker.expectedCounts = {{QStringLiteral("projects"), 0},
                             {QStringLiteral("conversations"), 0},
                             {QStringLiteral("dialogs"), 0},
                             {QStringLiteral("snippets"), 0}};
    markers.marker = marker;
    run();

    // A single state request goes out, and it carries no generation.
    EXPECT_EQ(state.requests, (std::vector<std::optional<QString>>{std::nullopt}));
    ASSERT_EQ(restore.starts.size(), 1u);
    const ScriptedRestoreClient::Start& start = restore.starts.front();
    EXPECT_EQ(start.clientRestoreId, kOwner);
    EXPECT_EQ(start.deviceId, QStringLiteral("device-1"));
    EXPECT_EQ(start.backupFingerprint, QStringLiteral("sha256:abc"));
    EXPECT_EQ(start.backupCreatedAt, QStringLiteral("2026-01-02T03:04:05.000Z"));
    EXPECT_EQ(start.expectedCounts.dump(), R"({"projects":0,"conversations":0,"dialogs":0,"snippets":0})");
    // The started marker carries what the server answered.
    EXPECT_EQ(markers.writes.front().restoreId, QStringLiteral("restore/1"));
    EXPECT_EQ(markers.writes.front().syncGenerationId, QStringLiteral("gen-started"));
    // With nothing to upload the run goes straight to the completion, which must still be sent
    // once.
    EXPECT_TRUE(restore.uploads.empty());
    EXPECT_EQ(restore.completions.size(), 1u);
}

TEST_F(LocalRestoreResetServiceTest, TheBaselineDescribesEachEntityAsTheCloudKeepsIt)
{
    library.insertProject(QStringLiteral("p1"), QStringLiteral("Alpha"));
    library.insertProject(QStringLiteral("p-archived"), QStringLiteral("Old"));
    // The four conversation titles cover the fallback order. A title of its own is trimmed, a
    // blank one gives way to the derived title, which is sent with its spaces, and if both are
    // blank a fixed text is used.
    library.insertConversation(QStringLiteral("c-own"), QStringLiteral("p1"), QStringLiteral("  Own title  "));
    library.insertConversation(QStringLiteral("c-derived"), QStringLiteral("project_no_project"), QStringLiteral(" "));
    library.insertConversation(QStringLiteral("c-untitled"), QStringLiteral("project_no_project"));
    library.insertConversation(QStringLiteral("c-copy"), QStringLiteral("p1"), QStringLiteral("Copy"));
    library.insertConversation(QStringLiteral("c-archived"), QStringLiteral("p1"), QStringLiteral("Gone"));
    // This dialog belongs to the conversation archived below and must stay out of the baseline
    // along with it.
    library.insertDialog({.id = QStringLiteral("d-archived"), .conversationId = QStringLiteral("c-archived")});
    library.insertDialog({.id = QStringLiteral("d1"),
                          .conversationId = QStringLiteral("c-own"),
                          .status = QStringLiteral("DONE"),
                          .draftText = QStringLiteral("hello"),
                          .sortOrder = 2,
                          .completedAt = 55});
    library.archiveConversation(QStringLiteral("c-archived"));
    library.write<void>([](WriteContext& context) {
        SqliteConnection& connection = context.connection();
        connection.execute(QStringLiteral("UPDATE projects SET archived_at = 5 WHERE id = 'p-archived'"));
        connection.execute(
            QStringLiteral("UPDATE conversations SET derived_title = ' Derived ' WHERE id = 'c-derived'"));
        connection.execute(QStringLiteral("UPDATE conversations SET derived_title = '  ' WHERE id = 'c-untitled'"));
        connection.execute(QStringLiteral(
            "UPDATE conversations SET conflict_group_id = 'g1', conflict_reason = 'why' WHERE id = 'c-copy'"));
        connection.execute(QStringLiteral("INSERT INTO snippets (id, title, content, created_at, updated_at) "
                                          "VALUES ('s1', 'Sig', 'Regards', 1, 1)"));
    });
    markers.marker = runnableMarker();
    run();

    // Keyed by entity id, the map sorts the ids, so the list below doesn't depend on upload order.
    std::map<QString, SyncPushMutationRequest> byEntity;
    for (const SyncPushMutationRequest& mutation : uploaded()) {
        EXPECT_EQ(mutation.operation, PendingMutationOperation::create);
        EXPECT_EQ(mutation.accountId, kAccount);
        EXPECT_EQ(mutation.deviceId, QStringLiteral("device-1"));
        // These are creations, so there is no earlier server version to base them on.
        EXPECT_FALSE(mutation.baseRowVersion.has_value());
        byEntity[mutation.entityId] = mutation;
    }
    QStringList ids;
    for (const auto& [id, mutation] : byEntity) {
        ids << id;
    }
    // The archived project, the archived conversation and that conversation's dialog are missing
    // from this list.
    EXPECT_EQ(ids, (QStringList{"c-copy", "c-derived", "c-own", "c-untitled", "d1", "p1", "s1"}));

    // The exact text shows that the name is all that is sent of a project; the normalized name and
    // timestamps stay local.
    EXPECT_EQ(byEntity["p1"].changedFields.dump(), R"({"name":"Alpha"})");
    const nlohmann::ordered_json& own = byEntity["c-own"].changedFields;
    EXPECT_EQ(own["projectId"], "p1");
    EXPECT_EQ(own["title"], "Own title");
    // The conflict fields are left out for a conversation without a conflict group; c-copy below
    // has one and carries them.
    EXPECT_FALSE(own.contains("conflictGroupId"));
    std::vector<std::string> keys;
    for (const auto& item : own.items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"projectId", "title", "taskNotes", "status", "pinned", "priority",
                                              "createdAt", "updatedAt", "lastActivityAt", "completedAt"}));
    // The local placeholder project must not reach the server as an id, so it is sent as null.
    EXPECT_TRUE(byEntity["c-derived"].changedFields["projectId"].is_null());
    EXPECT_EQ(byEntity["c-derived"].changedFields["title"], " Derived ");
    EXPECT_EQ(byEntity["c-untitled"].changedFields["title"], "Untitled conversation");
    EXPECT_EQ(byEntity["c-copy"].changedFields["conflictGroupId"], "g1");
    EXPECT_EQ(byEntity["c-copy"].changedFields["conflictReason"], "why");
    EXPECT_TRUE(byEntity["c-copy"].changedFields["conflictSourceDeviceId"].is_null());
    // The unset reopenedAt is sent as an explicit null instead of being dropped, and the key order
    // is part of what is checked.
    EXPECT_EQ(byEntity["d1"].changedFields.dump(),
              R"({"conversationId":"c-own","status":"DONE","draftText":"hello","sortOrder":2,"createdAt":1000000,)"
              R"("updatedAt":1000000,"completedAt":55,"reopenedAt":null})");
    // The insert above leaves out the two include columns, so false and 0 come from their
    // defaults.
    EXPECT_EQ(byEntity["s1"].changedFields.dump(),
              R"({"title":"Sig","content":"Regards","includeInNewPrompts":false,"includeOrder":0})");
}

TEST_F(LocalRestoreResetServiceTest, AServerThatNeedsNoBaselineGetsTheBookkeepingRebuiltLocally)
{
    seedLibrary(library, {.projects = 2, .conversations = 3, .dialogs = 4, .snippets = 1});
    // Leftovers of the earlier sync state, which the rebuild has to clear or overwrite.
    fillBookkeeping();
    // The library stays bound to its account through the restore.
    library.write<void>([](WriteContext& context) {
        context.connection().execute(
            QStringLiteral("INSERT INTO library_sync_binding (binding_key, account_id, user_email, bound_at) "
                           "VALUES ('library', 'account-1', 'me@example.com', 1)"));
    });
    RestoreResetMarker marker = runnableMarker();
    marker.expectedCounts = {{QStringLiteral("projects"), 2},
                             {QStringLiteral("conversations"), 3},
                             {QStringLiteral("dialogs"), 4},
                             {QStringLiteral("snippets"), 1}};
    markers.marker = marker;
    // The completed status, with its padding ignored, outweighs the flag on the next line that
    // asks for an upload.
    restore.startResponse.status = QStringLiteral(" completed ");
    restore.startResponse.baselineUploadRequired = true;

    EXPECT_EQ(run(), (RestoreResetRunResult{true, QStringLiteral("gen-started")}));

    EXPECT_TRUE(restore.uploads.empty());
    EXPECT_TRUE(restore.completions.empty());
    EXPECT_EQ(count(QStringLiteral("pending_mutations")), 0);
    EXPECT_EQ(count(QStringLiteral("conflict_staging")), 0);
    // One row for each seeded entity: 2 + 3 + 4 + 1 = 10. The stale row for p0 at version 4 must
    // have become one of them.
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM entity_sync_meta WHERE account_id = 'account-1' "
                                            "AND last_known_server_row_version = 1 AND dirty = 0")),
              10);
    EXPECT_EQ(count(QStringLiteral("library_sync_binding")), 1);
    EXPECT_EQ(syncState()->bootstrapState, SyncBootstrapState::ready);
    EXPECT_EQ(syncState()->syncGenerationId, QStringLiteral("gen-started"));
    EXPECT_FALSE(locked());
    EXPECT_FALSE(markers.marker.has_value());
    // The baselineUploading phase is skipped because nothing is uploaded.
    EXPECT_EQ(markers.writtenPhases(),
              (QStringList{RestoreResetMarker::backendResetStarted, RestoreResetMarker::completed}));
}

TEST_F(LocalRestoreResetServiceTest, ALibraryThatNoLongerMatchesTheMarkerKeepsItsBookkeepingAndIsNotLeftLocked)
{
    seedLibrary(library, {.projects = 2});
    fillBookkeeping();
    setSyncState(SyncBootstrapState::ready, QStringLiteral("gen-old"));
    RestoreResetMarker marker = runnableMarker();
    // The library has two projects and the marker expects three, so the count check has to fail.
    marker.expectedCounts = {{QStringLiteral("projects"), 3}};
    markers.marker = marker;
    // Skips the upload through the flag, where the previous test did it through the status.
    restore.startResponse.baselineUploadRequired = false;

    try {
        run();
        FAIL() << "the mismatch went unnoticed";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("completed restore local baseline count mismatch for projects."));
    }

    // The rows planted by fillBookkeeping and the old generation are all still there, so the
    // failed check must leave no part of the rebuild behind.
    EXPECT_EQ(count(QStringLiteral("pending_mutations")), 1);
    EXPECT_EQ(count(QStringLiteral("entity_sync_meta")), 1);
    EXPECT_EQ(count(QStringLiteral("conflict_staging")), 1);
    EXPECT_EQ(syncState()->bootstrapState, SyncBootstrapState::ready);
    EXPECT_EQ(syncState()->syncGenerationId, QStringLiteral("gen-old"));
    ASSERT_TRUE(markers.marker.has_value());
    // The server had already answered the start, so the marker keeps that progress even though the
    // local rebuild failed.
    EXPECT_EQ(markers.marker->phase, RestoreResetMarker::backendResetStarted);
    // This failure gives the lock back, unlike a refused baseline upload, which keeps it.
    EXPECT_FALSE(locked());
}

TEST_F(LocalRestoreResetServiceTest, ARefusedOrMissingBaselineResultStopsTheRunKeepingWhatWasAccepted)
{
    struct Case {
        const char* name;
        // Changes the results the scripted client returns. Index 1 is the second project, p1, so
        // there is one entity before the failure and one after it.
        std::function<void(std::vector<SyncPushMutationResult>&)> edit;
        QString messageEnd;
    };
    // The message ends with the error code if there is one, otherwise with the status name. A
    // missing result has neither and ends with a full stop.
    const Case cases[] = {
        {"permanent failure without code",
         [](std::vector<SyncPushMutationResult>& results) {
             results[1].status = SyncPushMutationResultStatus::permanentFailure;
         },
         QStringLiteral(": permanentFailure")},
        {"retryable failure with code",
         [](std::vector<SyncPushMutationResult>& results) {
             results[1].status = SyncPushMutationResultStatus::retryableFailure;
             results[1].errorCode = QStringLiteral("backend_unavailable");
         },
         QStringLiteral(": backend_unavailable")},
        {"omitted", [](std::vector<SyncPushMutationResult>& results) { results.erase(results.begin() + 1); },
         QStringLiteral(".")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestoreRig rig;
        seedLibrary(rig.library, {.projects = 3});
        rig.markers.marker = runnableMarker();
        rig.restore.editResults = c.edit;
        try {
            rig.run();
            ADD_FAILURE() << "the run completed";
        } catch (const StateError& error) {
            // Client mutation ids are generated during the run, so the expected one is taken from
            // what was uploaded.
            const QString second = rig.restore.uploads.at(0).at(1).clientMutationId;
            EXPECT_TRUE(error.message().contains(second)) << error.message().toStdString();
            EXPECT_TRUE(error.message().endsWith(c.messageEnd)) << error.message().toStdString();
        }
        // Booking stops at the first bad result: p0 before it is kept, and p2 behind it is not
        // booked.
        EXPECT_EQ(rig.library.scalar(QStringLiteral("SELECT COUNT(*) FROM entity_sync_meta")), 1);
        EXPECT_EQ(rig.library.text(QStringLiteral("SELECT entity_id FROM entity_sync_meta")), QStringLiteral("p0"));
        EXPECT_TRUE(rig.restore.completions.empty());
        EXPECT_EQ(rig.markers.marker->phase, RestoreResetMarker::baselineUploading);
        // The restore is half done on the server, so the lock stays.
        EXPECT_EQ(rig.library.scalar(QStringLiteral("SELECT COUNT(*) FROM local_library_operation_locks")), 1);
    }
}

TEST_F(LocalRestoreResetServiceTest, ACompletionThatCommittedLocallyIsFinishedWithoutTheServer)
{
    RestoreResetMarker marker = runnableMarker(kAccount, RestoreResetMarker::baselineUploading);
    marker.restoreId = QStringLiteral("restore/1");
    // The padded generation must still match the stored gen-done. Together with a ready state,
    // that match shows the local commit had happened and just the marker was left to finish.
    marker.syncGenerationId = QStringLiteral(" gen-done ");
    markers.marker = marker;
    setSyncState(SyncBootstrapState::ready, QStringLiteral("gen-done"));

    EXPECT_EQ(run(), (RestoreResetRunResult{true, QStringLiteral("gen-done")}));

    EXPECT_TRUE(state.requests.empty());
    // Asking the server again would repeat a restore that is already complete.
    EXPECT_EQ(restore.requestCount(), 0u);
    EXPECT_FALSE(markers.marker.has_value());
    EXPECT_EQ(markers.writtenPhases(), QStringList{RestoreResetMarker::completed});
    EXPECT_FALSE(locked());
}

TEST_F(LocalRestoreResetServiceTest, AStoredStateOnAnotherGenerationStartsTheRestoreOver)
{
    RestoreResetMarker marker = runnableMarker(kAccount, RestoreResetMarker::baselineUploading);
    marker.syncGenerationId = QStringLiteral("gen-half");
    markers.marker = marker;
    // The generation equals the marker's, but the state isn't ready. A matching generation alone
    // must not count as a finished restore, so the run starts again from the server.
    setSyncState(SyncBootstrapState::initialSyncInProgress, QStringLiteral("gen-half"));
    // The interrupted run's lock has the same owner, so it must not block the new run, which
    // releases it at the end.
    lockAs(kOwner);

    EXPECT_EQ(run(), (RestoreResetRunResult{true, QStringLiteral("gen-completed")}));
    EXPECT_EQ(restore.starts.size(), 1u);
    EXPECT_FALSE(locked());
}

TEST_F(LocalRestoreResetServiceTest, FailuresBeforeTheStartLeaveTheMarkerAsItWas)
{
    markers.marker = runnableMarker();
    lockAs(QStringLiteral("someone-else"));
    EXPECT_THROW(run(), LocalLibraryOperationAlreadyLockedException);
    // The lock is taken before the first request, so a library locked by another owner causes no
    // network traffic.
    EXPECT_TRUE(state.requests.empty());

    // A second rig is needed because the first library is still locked by the other owner.
    RestoreRig refused;
    refused.markers.marker = runnableMarker();
    refused.state.refusal = std::make_exception_ptr(SyncRestoreInProgressException({}));
    EXPECT_THROW(refused.run(), SyncRestoreInProgressException);
    EXPECT_EQ(refused.restore.requestCount(), 0u);
    EXPECT_TRUE(refused.markers.writes.empty());
    // The lock it took stays until a later run completes the restore.
    EXPECT_EQ(refused.library.scalar(QStringLiteral("SELECT COUNT(*) FROM local_library_operation_locks")), 1);
}

TEST_F(LocalRestoreResetServiceTest, ACompletionWithoutGenerationKeepsTheLock)
{
    markers.marker = runnableMarker();
    // A generation made up of spaces counts as missing.
    restore.completeResponse.syncGenerationId = QStringLiteral("  ");
    try {
        run();
        FAIL() << "completed without a generation";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("restore reset completed without a sync generation id."));
    }
    EXPECT_TRUE(locked());
    // The marker stays in a phase that a later run picks up again, so the restore isn't taken for
    // finished.
    EXPECT_EQ(markers.marker->phase, RestoreResetMarker::baselineUploading);
}

} // namespace
} // namespace quillory::testing
