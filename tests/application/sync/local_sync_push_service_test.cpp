/*
 * Checks one push pass from claimed outbox rows to booked results. Tests plant mutations, script
 * the transport's answer or exception, run a pass, and compare its counters with what the outbox,
 * the entity metadata and, for conflicts, the staging and delete barrier tables hold afterwards.
 * Together they pin down which rows go out, how an answer is matched to them, and whether a row
 * ends up deleted, queued, scheduled for retry or failed. Several tests run table-driven cases
 * against one database, so rows and clock carry over between cases unless the loop resets them.
 */
#include "application/sync/local_sync_push_fixture.h"
#include "core/quillory_error.h"
#include "infrastructure/database/sqlite/sqlite_error.h"
#include "infrastructure/network/sync/sync_auth_context_mismatch_exception.h"
#include "infrastructure/network/sync/sync_client_update_required_exception.h"
#include "infrastructure/network/sync/sync_generation_mismatch_exception.h"
#include "infrastructure/network/sync/sync_legal_acceptance_required_exception.h"
#include "infrastructure/network/sync/sync_restore_baseline_incomplete_exception.h"
#include "infrastructure/network/sync/sync_restore_in_progress_exception.h"
#include "infrastructure/repositories/sync/conflict_staging_repository.h"

#include <gmock/gmock.h>

namespace quillory::testing {
namespace {

using Result = SyncPushMutationResult;
using ResultStatus = SyncPushMutationResultStatus;

class LocalSyncPushServiceTest : public LocalSyncPushFixture {
protected:
    // Three plain updates of three prompts, all ready.
    void plantThree()
    {
        for (const char* id : {"m1", "m2", "m3"}) {
            // Separate entities, e-m1 to e-m3, give each mutation its own metadata row, so a
            // booking for one cannot hide in the metadata of another.
            plant({.id = QString::fromLatin1(id), .entityId = QStringLiteral("e-") + QString::fromLatin1(id)});
        }
    }

    void expectRetry(const QString& id, const QString& code, const QString& message, qint64 retryAt)
    {
        const std::optional<PendingMutation> stored = row(id);
        // A fatal assertion leaves this helper only, not the calling test, so a missing row is
        // reported and the caller's loop goes on to the next id.
        ASSERT_TRUE(stored) << id.toStdString();
        EXPECT_EQ(stored->status, Status::retryScheduled) << id.toStdString();
        EXPECT_EQ(stored->lastErrorCode, code) << id.toStdString();
        EXPECT_EQ(stored->lastErrorMessage, message) << id.toStdString();
        EXPECT_EQ(stored->retryAfterAt, retryAt) << id.toStdString();
    }
};

TEST_F(LocalSyncPushServiceTest, AnEmptyOutboxSendsNothing)
{
    // Without a sync state there is no generation to push with, and a pass that has rows to send
    // throws in a similar situation. The default result shows that an empty outbox ends the pass
    // before the generation matters.
    library_.write<void>(
        [this](WriteContext& context) { context.connection().execute(QStringLiteral("DELETE FROM sync_state")); });
    EXPECT_EQ(push(), LocalSyncPushResult{});
    EXPECT_TRUE(transport.sent.empty());
}

TEST_F(LocalSyncPushServiceTest, MutationsThatCanNeverBeSentFailWithoutARequest)
{
    struct Case {
        const char* id;
        Operation operation;
        std::optional<qint64> base;
        const char* storedFields;
        const char* code;
        QString message;
    };
    // Two operations the push layer does not support, an update lacking its base version, and two
    // payloads that are not a JSON object. The last row is a create, for which a missing base
    // version is no error, so its broken payload is what makes it fail.
    const Case cases[] = {
        {"upsert", Operation::upsert, 1, "{}", "unsupported_operation",
         "Operation upsert is not supported by the v1 push layer."},
        {"link", Operation::addLink, 1, "{}", "unsupported_operation",
         "Operation addLink is not supported by the v1 push layer."},
        {"unguarded", Operation::update, std::nullopt, "{}", "missing_base_row_version",
         "Mutation requires a known server row version before it can be pushed."},
        {"array", Operation::update, 1, "[1,2]", "invalid_payload",
         "pending_mutations.changed_fields_json must decode to a JSON object."},
        {"not-json", Operation::create, std::nullopt, "{\"title\":", "invalid_payload", QString()},
    };
    for (const Case& c : cases) {
        plant({.id = QString::fromLatin1(c.id),
               .entityId = QString::fromLatin1(c.id),
               .operation = c.operation,
               .baseRowVersion = c.base});
        // The row is first enqueued with the valid default payload and then overwritten, because
        // the broken payloads have to be in the table when the pass reads them.
        setColumns(QString::fromLatin1(c.id), {.changedFieldsJson = QString::fromLatin1(c.storedFields)});
    }

    const LocalSyncPushResult result = push();

    EXPECT_TRUE(transport.sent.empty());
    // The two failure counters add up to the five ready rows, 1 + 4, and sentCount keeps its
    // default because no row reached the transport.
    EXPECT_EQ(result, (LocalSyncPushResult{.readyCount = 5, .permanentFailureCount = 1, .unsupportedCount = 4}));
    for (const Case& c : cases) {
        const std::optional<PendingMutation> stored = row(QString::fromLatin1(c.id));
        EXPECT_EQ(stored->status, Status::failed) << c.id;
        EXPECT_EQ(stored->lastErrorCode, QString::fromLatin1(c.code)) << c.id;
        // An empty message in the table marks the case whose text comes from the JSON decoder;
        // there the test asks only for some text, so a change of the decoder's wording does not
        // break it.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(stored->lastErrorMessage, c.message) << c.id;
        } else {
            EXPECT_FALSE(stored->lastErrorMessage.value_or(QString()).isEmpty()) << "the decoder's words";
        }
        // Failing a mutation does not mean the local change reached the server, so the entity has
        // to stay dirty.
        const std::optional<EntitySyncMeta> entity = meta(SyncEntityType::dialog, QString::fromLatin1(c.id));
        EXPECT_TRUE(entity && entity->dirty) << c.id;
    }
}

TEST_F(LocalSyncPushServiceTest, AnAcceptedCreateHandsItsRowVersionToTheUpdateWaitingBehindIt)
{
    struct Case {
        std::optional<qint64> resolved;
        Status dependentStatus;
        std::optional<qint64> dependentBase;
        std::optional<QString> dependentCode;
    };
    // With a resolved version of 3, the update inherits 3 as its base and becomes sendable. With
    // no version in the answer there is nothing to guard the update with, so it fails instead of
    // going out unguarded.
    const Case cases[] = {
        {3, Status::queued, 3, std::nullopt},
        {std::nullopt, Status::failed, std::nullopt, QStringLiteral("missing_dependency_base_row_version")},
    };
    for (const Case& c : cases) {
        const QString suffix = c.resolved ? QStringLiteral("-resolved") : QStringLiteral("-unresolved");
        const QString create = QStringLiteral("create") + suffix;
        const QString update = QStringLiteral("update") + suffix;
        const QString entity = QStringLiteral("prompt") + suffix;
        plant({.id = create, .entityId = entity, .operation = Operation::create, .baseRowVersion = std::nullopt});
        plant({.id = update, .entityId = entity, .baseRowVersion = std::nullopt, .dependency = create});
        // One result is enough because the update is held back while its create is outstanding:
        // the batch contains the create alone. Were both sent, this answer would be one short and
        // the whole batch would be rescheduled.
        transport.answer = [&c](const std::vector<SyncPushMutationRequest>& requests) {
            return std::vector<Result>{
                {.clientMutationId = requests[0].clientMutationId, .resolvedRowVersion = c.resolved}};
        };

        const LocalSyncPushResult result = push();

        EXPECT_EQ(result.successCount, 1);
        // An accepted mutation is deleted from the outbox, not kept with a finished status.
        EXPECT_EQ(row(create), std::nullopt);
        const std::optional<PendingMutation> dependent = row(update);
        ASSERT_TRUE(dependent);
        EXPECT_EQ(dependent->status, c.dependentStatus);
        EXPECT_EQ(dependent->baseRowVersion, c.dependentBase);
        // The link to the create must be gone once the version is handed over, since the create's
        // row no longer exists and a dependency on a vanished row counts as failed.
        if (c.dependentStatus == Status::queued) {
            EXPECT_EQ(dependent->dependencyMutationId, std::nullopt);
        }
        EXPECT_EQ(dependent->lastErrorCode, c.dependentCode);
        const std::optional<EntitySyncMeta> metadata = meta(SyncEntityType::dialog, entity);
        EXPECT_EQ(metadata->lastKnownServerRowVersion, c.resolved);
        EXPECT_TRUE(metadata->dirty) << "the update is still to go";
        EXPECT_EQ(metadata->lastQueuedMutationId, update);
        // The dependent of the first case is pushed here too; out of the way for the second.
        library_.write<void>([](WriteContext& context) {
            context.connection().execute(QStringLiteral("DELETE FROM pending_mutations"));
        });
    }
}

TEST_F(LocalSyncPushServiceTest, AnAnswerThatDoesNotNameEveryMutationOnceRetriesTheWholeBatch)
{
    const auto ids = [](std::initializer_list<const char*> names) {
        std::vector<Result> results;
        for (const char* name : names) {
            results.push_back({.clientMutationId = QString::fromLatin1(name), .resolvedRowVersion = 2});
        }
        return results;
    };
    // The cases separate the ways an answer can be wrong: too few results, the right number with a
    // repeated id, the right number with a foreign id, and too many results. Comparing sizes alone
    // would let the two middle ones through.
    const std::pair<const char*, std::vector<Result>> cases[] = {
        {"two results for three", ids({"m1", "m2"})},
        {"one id twice", ids({"m1", "m2", "m2"})},
        {"an id never sent", ids({"m1", "m2", "other"})},
        {"four results", ids({"m1", "m2", "m3", "m3"})},
    };
    for (const auto& [name, results] : cases) {
        library_.write<void>([](WriteContext& context) {
            context.connection().execute(QStringLiteral("DELETE FROM pending_mutations"));
        });
        plantThree();
        transport.answer = [results](const std::vector<SyncPushMutationRequest>&) { return results; };
        // Read before the pass because the delay counts from the time of the claim.
        const qint64 claimedAt = library_.clock().nowMs();

        const LocalSyncPushResult result = push();

        EXPECT_EQ(result, (LocalSyncPushResult{.readyCount = 3, .sentCount = 3, .retryableFailureCount = 3})) << name;
        // m1 is named in every case and comes with a version, yet it is rescheduled like the
        // others. The answer as a whole must be checked before the first booking, or m1 would
        // already be deleted here.
        for (const char* id : {"m1", "m2", "m3"}) {
            expectRetry(QString::fromLatin1(id), QStringLiteral("invalid_transport_response"),
                        QStringLiteral("Transport response must contain exactly one result for every pushed "
                                       "mutation."),
                        claimedAt + 30'000);
        }
        // Moves the expected retry time from round to round, 1'030'000 in the first and 1'030'001
        // in the second, so a time computed in an earlier round cannot pass for a current one.
        library_.clock().advance(1);
    }
}

TEST_F(LocalSyncPushServiceTest, ResultsAreBookedByIdWhateverTheirOrder)
{
    plantThree();
    // The order is m3, m1, m2 and the versions differ, so booking by position would give e-m1
    // version 30 and fail the wrong mutation. The refusal of m2 must not affect its two accepted
    // neighbours either.
    transport.answer = [](const std::vector<SyncPushMutationRequest>&) {
        return std::vector<Result>{
            {.clientMutationId = QStringLiteral("m3"), .resolvedRowVersion = 30},
            {.clientMutationId = QStringLiteral("m1"), .resolvedRowVersion = 10},
            {.clientMutationId = QStringLiteral("m2"),
             .status = ResultStatus::permanentFailure,
             .errorCode = QStringLiteral("validation_failed"),
             .errorMessage = QStringLiteral("Title too long.")},
        };
    };

    EXPECT_EQ(push(),
              (LocalSyncPushResult{.readyCount = 3, .sentCount = 3, .successCount = 2, .permanentFailureCount = 1}));
    EXPECT_EQ(meta(SyncEntityType::dialog, QStringLiteral("e-m1"))->lastKnownServerRowVersion, 10);
    EXPECT_EQ(meta(SyncEntityType::dialog, QStringLiteral("e-m3"))->lastKnownServerRowVersion, 30);
    EXPECT_FALSE(meta(SyncEntityType::dialog, QStringLiteral("e-m3"))->dirty);
    EXPECT_EQ(row(QStringLiteral("m2"))->status, Status::failed);
    EXPECT_EQ(row(QStringLiteral("m2"))->lastErrorMessage, QStringLiteral("Title too long."));
    // One entry means one request for the whole batch, sent under the generation stored in the
    // sync state.
    EXPECT_EQ(transport.generations, std::vector<QString>{QStringLiteral("g1")});
}

TEST_F(LocalSyncPushServiceTest, ABookingThatFailsLeavesTheBookingsBeforeItAndNothingOfItselfOrWhatFollows)
{
    plantThree();
    // The second booking deletes its row and then fails writing its metadata.
    library_.write<void>([](WriteContext& context) {
        // The trigger aborts the insert of metadata for e-m2 only. By then the outbox row of m2
        // has been deleted in the same transaction, so the test can tell a full rollback from a
        // half-finished booking.
        context.connection().executeScript(
            QStringLiteral("CREATE TRIGGER refuse_second_booking BEFORE INSERT ON entity_sync_meta WHEN "
                           "NEW.entity_id = 'e-m2' BEGIN SELECT RAISE(ABORT, 'the disk refused the booking'); END;"));
    });
    transport.answer = [](const std::vector<SyncPushMutationRequest>&) {
        return std::vector<Result>{{.clientMutationId = QStringLiteral("m1"), .resolvedRowVersion = 10},
                                   {.clientMutationId = QStringLiteral("m2"), .resolvedRowVersion = 20},
                                   {.clientMutationId = QStringLiteral("m3"), .resolvedRowVersion = 30}};
    };

    // A database error is neither turned into a retry nor swallowed; it leaves the pass.
    EXPECT_THROW(push(), SqliteError);

    EXPECT_FALSE(row(QStringLiteral("m1"))) << "booked before the failure";
    EXPECT_EQ(meta(SyncEntityType::dialog, QStringLiteral("e-m1"))->lastKnownServerRowVersion, 10);
    EXPECT_FALSE(meta(SyncEntityType::dialog, QStringLiteral("e-m1"))->dirty);
    // m2 is back because its transaction was rolled back, and m3 was not reached. Both keep the
    // status their claim gave them. Setting them to queued at once is not part of this path.
    for (const char* id : {"m2", "m3"}) {
        const std::optional<PendingMutation> stored = row(QString::fromLatin1(id));
        ASSERT_TRUE(stored) << id;
        EXPECT_EQ(stored->status, Status::processing) << id << " waits for its lease to run out";
    }
    // Planting and claiming write no metadata, so a missing row proves that the booking of m3 did
    // not start. It also means that metadata seen in the other tests was written by a pass.
    EXPECT_FALSE(meta(SyncEntityType::dialog, QStringLiteral("e-m3")));
}

TEST_F(LocalSyncPushServiceTest, AFailedRequestRetriesEveryMutationInThirtySeconds)
{
    plantThree();
    transport.answer = [](const std::vector<SyncPushMutationRequest>&) -> std::vector<Result> {
        // StateError stands for a general transport failure, as opposed to the protocol errors of
        // the next test. It is absorbed into retries and push returns normally; the stored text
        // carries the "Bad state: " prefix that the exception adds to its message.
        throw StateError(QStringLiteral("sync push failed with HTTP 502 at https://sync.example/push"));
    };
    const qint64 claimedAt = library_.clock().nowMs();

    EXPECT_EQ(push(), (LocalSyncPushResult{.readyCount = 3, .sentCount = 3, .retryableFailureCount = 3}));
    for (const char* id : {"m1", "m2", "m3"}) {
        expectRetry(QString::fromLatin1(id), QStringLiteral("transport_exception"),
                    QStringLiteral("Bad state: sync push failed with HTTP 502 at https://sync.example/push"),
                    claimedAt + 30'000);
    }
}

TEST_F(LocalSyncPushServiceTest, AProtocolRejectionPutsTheBatchBackToTheQueueAndIsThrownOn)
{
    // These details carry no server code or text, so the stored code and message must come from
    // the kind of exception. The worded variant below carries both, and then the server's own code
    // and words take precedence.
    const SyncProtocolError::Details plain{.statusCode = 409, .uri = QUrl(QStringLiteral("https://sync.example/push"))};
    const SyncProtocolError::Details worded{
        .code = QStringLiteral("server_code"), .serverMessage = QStringLiteral("Server words."), .statusCode = 409};
    struct Case {
        // An exception_ptr keeps the concrete type, so one table can hold different exceptions and
        // rethrow each as what it is. Storing them by value as the base class would slice that
        // type away, and the code is chosen by it.
        std::exception_ptr rejection;
        const char* code;
        QString message;
    };
    const Case cases[] = {
        {std::make_exception_ptr(SyncLegalAcceptanceRequiredException(plain)), "legal_acceptance_required",
         "Legal acceptance is required before sync can continue."},
        {std::make_exception_ptr(SyncAuthContextMismatchException(plain)), "auth_context_mismatch",
         SyncAuthContextMismatchException(plain).message()},
        {std::make_exception_ptr(SyncRestoreBaselineIncompleteException(plain)), "restore_baseline_incomplete",
         SyncRestoreBaselineIncompleteException(plain).message()},
        {std::make_exception_ptr(SyncClientUpdateRequiredException(plain)), "client_update_required",
         SyncClientUpdateRequiredException(plain).message()},
        {std::make_exception_ptr(SyncRestoreInProgressException(plain)), "restore_in_progress",
         SyncRestoreInProgressException(plain).message()},
        {std::make_exception_ptr(
             SyncGenerationMismatchException(QStringLiteral("g2"), std::nullopt, std::nullopt, plain)),
         "sync_generation_mismatch",
         SyncGenerationMismatchException(QStringLiteral("g2"), std::nullopt, std::nullopt, plain).message()},
        {std::make_exception_ptr(SyncRestoreInProgressException(worded)), "server_code", "Server words."},
    };
    // Planted once for the whole table: a rejection returns the rows to the queue without a retry
    // time to wait for, so the next case claims the same three rows although the clock stands
    // still.
    plantThree();
    for (const Case& c : cases) {
        transport.answer = [&c](const std::vector<SyncPushMutationRequest>&) -> std::vector<Result> {
            std::rethrow_exception(c.rejection);
        };
        // Taken before the pass because the count grows from case to case; a rejected pass still
        // uses up one attempt.
        const qint64 attempts = row(QStringLiteral("m1"))->attemptCount;

        // The error must reach the caller, which a retry result would not achieve; matching on the
        // base class covers the six exception types in the table.
        EXPECT_THROW(push(), SyncProtocolError) << c.code;

        for (const char* id : {"m1", "m2", "m3"}) {
            const std::optional<PendingMutation> stored = row(QString::fromLatin1(id));
            EXPECT_EQ(stored->status, Status::queued) << c.code;
            EXPECT_EQ(stored->attemptCount, attempts + 1) << c.code;
            EXPECT_EQ(stored->lastErrorCode, QString::fromLatin1(c.code));
            EXPECT_EQ(stored->lastErrorMessage, c.message) << c.code;
        }
    }
}

TEST_F(LocalSyncPushServiceTest, WithoutAStoredGenerationNothingIsSentAndTheClaimsGoBack)
{
    library_.write<void>([](WriteContext& context) {
        // The row stays and the generation is two spaces, so this covers a blank value, which has
        // to count as no generation just as an absent one would.
        context.connection().execute(QStringLiteral("UPDATE sync_state SET sync_generation_id = '  '"));
    });
    plantThree();

    // A plain EXPECT_THROW could not look inside the exception, and the required action is what
    // tells this case from a generation the server rejected.
    try {
        push();
        ADD_FAILURE() << "the pass went on without a generation";
    } catch (const SyncGenerationMismatchException& mismatch) {
        EXPECT_EQ(mismatch.requiredAction(), QStringLiteral("sync_generation_required"));
    }
    EXPECT_TRUE(transport.sent.empty());
    // The rows were already claimed when the generation turned out to be missing, so they have to
    // be released; otherwise they would stay in processing.
    EXPECT_EQ(row(QStringLiteral("m2"))->status, Status::queued);
    EXPECT_EQ(row(QStringLiteral("m2"))->lastErrorCode, QStringLiteral("sync_generation_mismatch"));
}

TEST_F(LocalSyncPushServiceTest, ARetryTimeFromTheServerIsKeptAsGiven)
{
    plantThree();
    const qint64 now = library_.clock().nowMs();
    transport.answer = [now](const std::vector<SyncPushMutationRequest>&) {
        const auto retry = [](const char* id, std::optional<qint64> at) {
            return Result{.clientMutationId = QString::fromLatin1(id),
                          .status = ResultStatus::retryableFailure,
                          .retryAfterAt = at,
                          .errorCode = QStringLiteral("backend_unavailable"),
                          .errorMessage = QStringLiteral("Try later.")};
        };
        // With now at 1'000'000, m1 gets 995'000, a time already past that must not be moved
        // forward, and m3 gets 1'060'000. m2 names no time and falls back to the usual 30 seconds,
        // 1'030'000.
        return std::vector<Result>{retry("m1", now - 5'000), retry("m2", std::nullopt), retry("m3", now + 60'000)};
    };

    const LocalSyncPushResult result = push();

    EXPECT_EQ(result.retryableFailureCount, 3);
    EXPECT_EQ(result.dueRetryCount, 1) << "only the retry already past is due";
    expectRetry(QStringLiteral("m1"), QStringLiteral("backend_unavailable"), QStringLiteral("Try later."), now - 5'000);
    expectRetry(QStringLiteral("m2"), QStringLiteral("backend_unavailable"), QStringLiteral("Try later."),
                now + 30'000);
    expectRetry(QStringLiteral("m3"), QStringLiteral("backend_unavailable"), QStringLiteral("Try later."),
                now + 60'000);

    // The script still answers with three results while m1 alone is sent, so the answer does not
    // fit and m1 is rescheduled 30 seconds ahead. After this pass no row is due, and the count of
    // 3 below can come only from the manual flag.
    EXPECT_EQ(push().readyCount, 1) << "the past retry is ready again";
    EXPECT_EQ(push(true).readyCount, 3) << "a manual pass does not wait";
}

TEST_F(LocalSyncPushServiceTest, AStaleTaskUpdateWithoutASnapshotIsStagedForTheUser)
{
    plant({.id = QStringLiteral("m1"),
           .entityType = SyncEntityType::conversation,
           .entityId = QStringLiteral("task"),
           .changedFieldsJson = QStringLiteral("{\"title\":\"Mine\"}"),
           .baseRowVersion = 4});
    // The local edit was based on version 4 and the server reports 6. The result brings the
    // version but no copy of the server's row, which is the situation this test is about.
    transport.answer = [](const std::vector<SyncPushMutationRequest>& requests) {
        return std::vector<Result>{{.clientMutationId = requests[0].clientMutationId,
                                    .status = ResultStatus::permanentFailure,
                                    .resolvedRowVersion = 6,
                                    .errorCode = QStringLiteral("stale_row_version"),
                                    .errorMessage = QStringLiteral("Row moved on.")}};
    };

    EXPECT_EQ(push().permanentFailureCount, 1);

    EXPECT_EQ(row(QStringLiteral("m1"))->status, Status::failed);
    const std::optional<ConflictStagingEntry> staged =
        runToCompletion(ConflictStagingRepository(library_.database(), library_.clock())
                            .getById(QStringLiteral("stale-write:conversation:task")));
    ASSERT_TRUE(staged);
    EXPECT_EQ(staged->conflictKind, ConflictKind::staleWrite);
    EXPECT_EQ(staged->accountId, account);
    EXPECT_EQ(staged->remoteRowVersion, 6);
    // With no server row to show, the entry stores a marker saying so and why, which keeps it
    // apart from a real but empty snapshot.
    EXPECT_EQ(staged->remoteSnapshotJson,
              QStringLiteral("{\"unavailable\":true,\"reason\":\"stale_row_version_from_push_result\"}"));
    // The sequence number is assigned when the row is enqueued, so it is read back instead of
    // being written into the expected text.
    const qint64 sequence = row(QStringLiteral("m1"))->localEnqueueSeq;
    EXPECT_EQ(staged->localSnapshotJson,
              QStringLiteral("{\"clientMutationId\":\"m1\",\"operation\":\"update\",\"changedFields\":{\"title\":"
                             "\"Mine\"},\"baseRowVersion\":4,\"dependencyMutationId\":null,\"localEnqueueSeq\":%1,"
                             "\"autoForkFallbackRepair\":true}")
                  .arg(sequence));
    const std::optional<EntitySyncMeta> task = meta(SyncEntityType::conversation, QStringLiteral("task"));
    // The local title has not been accepted, so the task stays dirty while the conflict code
    // records why.
    EXPECT_TRUE(task->dirty);
    EXPECT_EQ(task->lastConflictCode, QStringLiteral("stale_row_version"));
}

TEST_F(LocalSyncPushServiceTest, ATaskTravelsWithoutTheReservedProjectAndWithoutStrayConflictKeys)
{
    // An update loses its conflict keys, whether they hold a value or null, and the reserved
    // project id becomes null.
    plant({.id = QStringLiteral("update"),
           .entityType = SyncEntityType::conversation,
           .entityId = QStringLiteral("task"),
           .changedFieldsJson = QStringLiteral("{\"projectId\":\"project_no_project\",\"conflictGroupId\":\"g\","
                                               "\"conflictReason\":null,\"title\":\"T\"}")});
    // A create that carries real conflict values is a conflict copy and keeps them; the spaces
    // around the device name are trimmed.
    plant({.id = QStringLiteral("copy"),
           .entityType = SyncEntityType::conversation,
           .entityId = QStringLiteral("copy"),
           .operation = Operation::create,
           .changedFieldsJson = QStringLiteral("{\"projectId\":\"p\",\"conflictGroupId\":\"g\",\"conflictReason\":"
                                               "\"stale_row_version\",\"conflictSourceDeviceName\":\"  Desk  \"}"),
           .baseRowVersion = std::nullopt});
    // A null group id does not make a create a conflict copy, so the key is dropped.
    plant({.id = QStringLiteral("plain-create"),
           .entityType = SyncEntityType::conversation,
           .entityId = QStringLiteral("plain"),
           .operation = Operation::create,
           .changedFieldsJson = QStringLiteral("{\"title\":\"P\",\"conflictGroupId\":null}"),
           .baseRowVersion = std::nullopt});
    // The default entity type is dialog, so the same reserved id and conflict key must pass
    // through unchanged here.
    plant({.id = QStringLiteral("prompt"),
           .changedFieldsJson = QStringLiteral("{\"projectId\":\"project_no_project\",\"conflictGroupId\":\"g\"}")});

    push();

    ASSERT_EQ(transport.sent.size(), 1u);
    const std::vector<SyncPushMutationRequest>& sent = transport.sent[0];
    ASSERT_EQ(sent.size(), 4u);
    // Comparing the whole serialized object also catches leftover keys and a changed key order;
    // the requests come in the order the rows were planted.
    EXPECT_EQ(sent[0].changedFields.dump(), "{\"projectId\":null,\"title\":\"T\"}");
    EXPECT_EQ(sent[1].changedFields.dump(),
              "{\"projectId\":\"p\",\"conflictGroupId\":\"g\",\"conflictReason\":\"stale_row_version\","
              "\"conflictSourceDeviceName\":\"Desk\"}")
        << "a copy's device name goes out as the copy stores it";
    EXPECT_EQ(sent[2].changedFields.dump(), "{\"title\":\"P\"}");
    EXPECT_EQ(sent[3].changedFields.dump(), "{\"projectId\":\"project_no_project\",\"conflictGroupId\":\"g\"}")
        << "only tasks are rewritten";
    EXPECT_EQ(sent[0].accountId, account);
    EXPECT_EQ(sent[0].deviceId, QStringLiteral("device-1"));
}

TEST_F(LocalSyncPushServiceTest, AnAcceptedDeleteOfAnAncestorSupersedesTheOtherWorkOfItsSubtree)
{
    // Two separate trees: the project holds a task, and the conversation "loose" holds a prompt.
    // One delete therefore covers another delete, the other covers an update.
    library_.insertProject(QStringLiteral("project"), QStringLiteral("Work"));
    library_.insertConversation(QStringLiteral("task"), QStringLiteral("project"));
    library_.insertConversation(QStringLiteral("loose"));
    library_.insertDialog({.id = QStringLiteral("prompt"), .conversationId = QStringLiteral("loose")});
    // Batch order puts the descendants first; the project's delete is still booked first.
    plant({.id = QStringLiteral("task-delete"),
           .entityType = SyncEntityType::conversation,
           .entityId = QStringLiteral("task"),
           .operation = Operation::deleteEntity});
    plant({.id = QStringLiteral("project-delete"),
           .entityType = SyncEntityType::project,
           .entityId = QStringLiteral("project"),
           .operation = Operation::deleteEntity});
    plant({.id = QStringLiteral("prompt-update"), .entityId = QStringLiteral("prompt")});
    plant({.id = QStringLiteral("loose-delete"),
           .entityType = SyncEntityType::conversation,
           .entityId = QStringLiteral("loose"),
           .operation = Operation::deleteEntity});
    transport.answer = [](const std::vector<SyncPushMutationRequest>& requests) {
        std::vector<Result> results = ScriptedPushTransport::acceptAll(requests);
        // Index 2 is prompt-update, the third row planted. On its own this result would schedule a
        // retry, but loose-delete, accepted in the same answer, makes the update pointless. It
        // must count as handled and leave no retry behind.
        results[2] = {.clientMutationId = QStringLiteral("prompt-update"),
                      .status = ResultStatus::retryableFailure,
                      .errorCode = QStringLiteral("backend_unavailable")};
        return results;
    };

    const LocalSyncPushResult result = push();

    EXPECT_EQ(result.successCount, 3) << "both deletes and the superseded task delete";
    EXPECT_EQ(result.autoHandledConflictCount, 1) << "the prompt's update went with its task";
    EXPECT_EQ(result.retryableFailureCount, 0);
    // Raw SQL over the whole table, so a row surviving in some other status would be noticed as
    // well.
    EXPECT_EQ(library_.scalar(QStringLiteral("SELECT COUNT(*) FROM pending_mutations")), 0);
    for (const auto& [type, id] :
         {std::pair{SyncEntityType::project, "project"}, std::pair{SyncEntityType::conversation, "loose"}}) {
        const std::optional<EntitySyncMeta> root = meta(type, QString::fromLatin1(id));
        // The entity is marked as deleted with nothing left to send, and its delete is recorded
        // once as the root of a barrier.
        EXPECT_TRUE(root && root->pendingDelete && !root->dirty) << id;
        EXPECT_EQ(library_.scalar(QStringLiteral("SELECT COUNT(*) FROM acknowledged_delete_barriers WHERE "
                                                 "deletion_root_entity_id = ?"),
                                  {QString::fromLatin1(id)}),
                  1)
            << id;
    }
    EXPECT_EQ(library_.scalar(QStringLiteral("SELECT COUNT(*) FROM acknowledged_delete_barriers WHERE "
                                             "deletion_root_entity_id = 'task'")),
              0)
        << "superseded, never booked on its own";
}

TEST_F(LocalSyncPushServiceTest, AFailedMutationTakesTheMutationsWaitingForItDown)
{
    plant({.id = QStringLiteral("task-create"),
           .entityType = SyncEntityType::conversation,
           .entityId = QStringLiteral("task"),
           .operation = Operation::create,
           .baseRowVersion = std::nullopt});
    plant({.id = QStringLiteral("prompt-create"),
           .entityId = QStringLiteral("prompt"),
           .operation = Operation::create,
           .baseRowVersion = std::nullopt,
           .dependency = QStringLiteral("task-create")});
    // Its predecessor was not planted at all. A dependency that cannot be found is treated like a
    // failed one, since the orphan would otherwise wait for good.
    plant({.id = QStringLiteral("orphan"),
           .entityId = QStringLiteral("other"),
           .operation = Operation::create,
           .baseRowVersion = std::nullopt,
           .dependency = QStringLiteral("vanished")});
    // A single result fits because both dependents are held back and task-create goes out alone.
    transport.answer = [](const std::vector<SyncPushMutationRequest>& requests) {
        return std::vector<Result>{{.clientMutationId = requests[0].clientMutationId,
                                    .status = ResultStatus::permanentFailure,
                                    .errorCode = QStringLiteral("validation_failed")}};
    };

    push();

    // prompt-create belongs to a different entity than task-create, so failure follows the
    // dependency link and not the entity.
    for (const char* id : {"prompt-create", "orphan"}) {
        const std::optional<PendingMutation> stored = row(QString::fromLatin1(id));
        EXPECT_EQ(stored->status, Status::failed) << id;
        EXPECT_EQ(stored->lastErrorCode, QStringLiteral("dependency_failed")) << id;
    }
    EXPECT_EQ(runToCompletion(outbox.countFailedMutations()), 3) << "all three count as failures of the sync";
}

} // namespace
} // namespace quillory::testing
