/*
 * Exercises the outbox of pending sync mutations through a test library, and pins down how a row
 * moves between queued, blocked, retryScheduled, processing and failed. The tests queue rows with
 * the fixture's enqueue, change them inside library.write transactions, through the repository's
 * own writing calls or directly with setColumns, then read them back with row, allRows or
 * readyIds. Time comes from library.clock(), so lease and retry limits are checked to the
 * millisecond without waiting. A dependency id links rows into chains, and several tests follow
 * how accepting, failing or deleting one row affects those blocked behind it.
 */
#include "infrastructure/repositories/sync/json_format_error.h"
#include "infrastructure/repositories/sync/local_sync_json_validator.h"
#include "infrastructure/repositories/sync/sync_test_fixture.h"

#include <gmock/gmock.h>

#include <stdexcept>

namespace quillory {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Taken from the repository so that the checks at lease - 1 and at lease stay on the boundary if
// the length changes.
constexpr qint64 lease = PendingMutationRepository::processingLeaseMs;

// Both helpers pass now - lease as the cut-off for processing rows: one whose updatedAt is at or
// before it counts as lapsed and may be taken again.
class PendingMutationRepositoryTest : public testing::SyncTestFixture {
protected:
    // Changes the rows it returns: they become processing and their attemptCount goes up by one.
    // Use readyIds where a test must look without taking.
    std::vector<PendingMutation> claim(bool ignoreRetryAfter = false)
    {
        // Read once, so the retry check and the lease cut-off refer to the same instant.
        const qint64 now = library.clock().nowMs();
        return testing::runToCompletion(outbox.claimReadyForProcessing(now, ignoreRetryAfter, now - lease));
    }

    // Lists what a claim could take and leaves the rows as they are, so it can be called
    // repeatedly with different flags.
    std::vector<QString> readyIds(bool ignoreRetryAfter = false)
    {
        const qint64 now = library.clock().nowMs();
        return ids(testing::runToCompletion(outbox.listReadyForProcessing(now, ignoreRetryAfter, 100, now - lease)));
    }
};

TEST_F(PendingMutationRepositoryTest, QueuesInSequenceAndARolledBackEnqueueGivesItsNumberBack)
{
    const PendingMutation first = enqueue(QStringLiteral("a"));
    EXPECT_EQ(first.localEnqueueSeq, 1);
    EXPECT_EQ(first.status, Status::queued);
    EXPECT_EQ(first.attemptCount, 0);
    EXPECT_EQ(first.createdAt, library.clock().nowMs());
    EXPECT_EQ(first.updatedAt, first.createdAt);
    // An optional is true whenever it holds a value, even zero or empty text, so this passes only
    // if all four are unset.
    EXPECT_FALSE(first.retryAfterAt || first.dependencyMutationId || first.lastErrorCode || first.lastErrorMessage);

    // The exception leaves the write after the row has been queued, so the row and the sequence
    // number it took must both be undone with the transaction.
    EXPECT_THROW(library.write<void>([this](WriteContext& context) {
        outbox.enqueueMutationInCurrentTransaction(context, {.clientMutationId = QStringLiteral("rolled-back"),
                                                             .entityId = QStringLiteral("entity-1"),
                                                             .changedFieldsJson = QStringLiteral("{}")});
        throw std::runtime_error("caller fails after queueing");
    }),
                 std::runtime_error);

    // A counter kept outside the transaction would give 3 here and leave a gap.
    EXPECT_EQ(enqueue(QStringLiteral("b")).localEnqueueSeq, 2);
    EXPECT_THAT(ids(allRows()), ElementsAre(QStringLiteral("a"), QStringLiteral("b")));
}

TEST_F(PendingMutationRepositoryTest, RefusesInvalidJsonBeforeWritingAnything)
{
    // Any complete JSON value passes, not just an object: an array and a bare null are both
    // accepted.
    EXPECT_NO_THROW(validateJsonPayload(QStringLiteral("[1]"), QStringLiteral("field")));
    EXPECT_NO_THROW(validateJsonPayload(QStringLiteral("null"), QStringLiteral("field")));
    // Caught by hand rather than with EXPECT_THROW because the error's message and source are
    // checked too.
    try {
        validateJsonPayload(QStringLiteral("{"), QStringLiteral("field"));
        FAIL() << "an unterminated object must not pass";
    } catch (const JsonFormatError& error) {
        EXPECT_THAT(error.message().toStdString(), StartsWith("Invalid JSON for field: "));
        // The error hands back the refused text itself, apart from the message, which names the
        // field.
        EXPECT_EQ(error.source(), QStringLiteral("{"));
    }

    EXPECT_THROW(library.write<void>([this](WriteContext& context) {
        outbox.enqueueMutationInCurrentTransaction(context, {.clientMutationId = QStringLiteral("bad"),
                                                             .entityId = QStringLiteral("entity-1"),
                                                             .changedFieldsJson = QStringLiteral("{\"a\":")});
    }),
                 JsonFormatError);
    EXPECT_TRUE(allRows().empty());
    // No counter row exists, so the refused payload used up no sequence number.
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM sync_local_counters")), 0);
}

TEST_F(PendingMutationRepositoryTest, AcceptingAMutationFreesItsBlockedDependents)
{
    // The dependent is queued with dependentBase, and resolved is the version passed along when
    // the row it waits for is accepted. An update prefers its own version, then the resolved one,
    // and fails if it has neither; a create takes none.
    struct Case {
        const char* name;
        Operation dependentOperation;
        std::optional<qint64> dependentBase;
        std::optional<qint64> resolved;
        Status expectedStatus;
        std::optional<qint64> expectedBase;
        std::optional<QString> expectedError;
    };
    const QString missing = PendingMutationRepository::missingDependencyBaseRowVersionCode;
    // With 8 resolved, an update without a version ends at 8, one queued with 5 stays at 5, and a
    // create stays empty.
    const std::vector<Case> cases = {
        {"update takes the resolved version", Operation::update, std::nullopt, 8, Status::queued, 8, std::nullopt},
        {"update keeps its own version", Operation::update, 5, 8, Status::queued, 5, std::nullopt},
        {"update without any version fails", Operation::update, std::nullopt, std::nullopt, Status::failed,
         std::nullopt, missing},
        {"create needs no version", Operation::create, std::nullopt, std::nullopt, Status::queued, std::nullopt,
         std::nullopt},
        {"create ignores the resolved version", Operation::create, std::nullopt, 8, Status::queued, std::nullopt,
         std::nullopt},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString first = QStringLiteral("first-%1").arg(index);
        // The increment sits here so that both ids of a case share a number: first-0 with
        // dependent-0, then first-1 with dependent-1.
        const QString dependent = QStringLiteral("dependent-%1").arg(index++);
        enqueue(first);
        EXPECT_EQ(enqueue(dependent, c.dependentOperation, c.dependentBase, first).status, Status::blocked);
        // Expects exactly one ready row, which holds only because each round clears its entity at
        // the end.
        EXPECT_TRUE(readyIds().size() == 1 && readyIds().front() == first) << "a blocked row is never ready";

        library.write<void>(
            [&](WriteContext& context) { outbox.completeMutationInCurrentTransaction(context, first, c.resolved); });

        // Acceptance removes the row altogether; there is no completed status to look for.
        EXPECT_FALSE(row(first));
        const PendingMutation freed = *row(dependent);
        EXPECT_EQ(freed.status, c.expectedStatus);
        EXPECT_EQ(freed.baseRowVersion, c.expectedBase);
        EXPECT_EQ(freed.lastErrorCode, c.expectedError);
        // A failed dependent keeps the id of what it waited for; a freed one waits for nothing.
        EXPECT_EQ(freed.dependencyMutationId.has_value(), c.expectedStatus == Status::failed);
        // Removes the dependent before the next case. A queued one left behind would be ready as
        // well and break the check for a single ready row.
        library.write<void>([&](WriteContext& context) {
            outbox.deleteMutationsForEntityInCurrentTransaction(context, SyncEntityType::dialog,
                                                                QStringLiteral("entity-1"));
        });
    }
}

TEST_F(PendingMutationRepositoryTest, AClaimTakesAtMostOneHundredRowsInSequenceOrderUnderALease)
{
    // One row more than a claim takes, so that the limit shows: m101 must be left over.
    for (int index = 1; index <= 101; ++index) {
        // Pads to three decimal digits, so 1 gives m001 and 101 gives m101.
        enqueue(QStringLiteral("m%1").arg(index, 3, 10, QLatin1Char('0')));
    }
    // Comparing this with updatedAt below relies on the clock standing still until advance is
    // called.
    const qint64 claimedAt = library.clock().nowMs();

    const std::vector<PendingMutation> claimed = claim();
    // An assert, not an expect, because front() and back() on an empty vector are undefined.
    ASSERT_EQ(claimed.size(), 100u);
    EXPECT_EQ(claimed.front().clientMutationId, QStringLiteral("m001"));
    EXPECT_EQ(claimed.back().clientMutationId, QStringLiteral("m100"));
    for (const PendingMutation& mutation : claimed) {
        EXPECT_EQ(mutation.status, Status::processing);
        EXPECT_EQ(mutation.attemptCount, 1);
        EXPECT_EQ(mutation.updatedAt, claimedAt);
        EXPECT_EQ(mutation, row(mutation.clientMutationId)) << "a claim answers its rows as they are stored";
    }

    // The cut-off is now claimedAt - 1, still before the updatedAt of the first hundred rows, so
    // only m101, which was never claimed, can be taken.
    library.clock().advance(lease - 1);
    EXPECT_THAT(ids(claim()), ElementsAre(QStringLiteral("m101"))) << "leased rows stay with their claim";

    // The cut-off now equals claimedAt, and equality is enough to lapse. m101 was claimed just a
    // millisecond ago, so the hundred rows taken are m001 to m100 again.
    library.clock().advance(1);
    const std::vector<PendingMutation> takenOver = claim();
    ASSERT_EQ(takenOver.size(), 100u) << "a lapsed lease can be claimed again";
    EXPECT_EQ(takenOver.front().clientMutationId, QStringLiteral("m001"));
    EXPECT_EQ(takenOver.front().attemptCount, 2);

    // The first claim's booking no longer matches the row; the second one's does.
    const qint64 releasedAt = library.clock().nowMs();
    // The claimed copy serves as proof of ownership, and the result is the number of rows changed.
    // The first copy has attemptCount 1 while the row has 2, so a holder whose lease was taken
    // over changes nothing.
    EXPECT_EQ(library.write<int>([&](WriteContext& context) {
        return outbox.releaseProcessingClaimInCurrentTransaction(context, claimed.front(), QStringLiteral("code"),
                                                                 QStringLiteral("message"), releasedAt);
    }),
              0);
    EXPECT_EQ(row(QStringLiteral("m001"))->status, Status::processing);
    EXPECT_EQ(library.write<int>([&](WriteContext& context) {
        return outbox.releaseProcessingClaimInCurrentTransaction(context, takenOver.front(), QStringLiteral("code"),
                                                                 QStringLiteral("message"), releasedAt);
    }),
              1);
    // The current holder's release queues the row again and stores the error, but the attempt
    // still counts.
    const PendingMutation released = *row(QStringLiteral("m001"));
    EXPECT_EQ(released.status, Status::queued);
    EXPECT_EQ(released.attemptCount, 2) << "a release never lowers the attempt count";
    EXPECT_EQ(released.lastErrorCode, QStringLiteral("code"));
}

TEST_F(PendingMutationRepositoryTest, RetriesAreReadyWhenDueOrWhenRetryTimesAreIgnored)
{
    const qint64 now = library.clock().nowMs();
    enqueue(QStringLiteral("future"));
    enqueue(QStringLiteral("due"));
    enqueue(QStringLiteral("untimed"));
    enqueue(QStringLiteral("failed"));
    // A retry time equal to now is already due, while now + 1 is not; the two rows sit on either
    // side of that limit.
    library.write<void>([&](WriteContext& context) {
        outbox.scheduleRetry(context, QStringLiteral("future"), QStringLiteral("busy"), std::nullopt, now + 1);
        outbox.scheduleRetry(context, QStringLiteral("due"), QStringLiteral("busy"), std::nullopt, now);
        outbox.markFailed(context, QStringLiteral("failed"), QStringLiteral("gone"), std::nullopt);
    });
    // Sets only the status, leaving a retry row without a retry time, which counts as due.
    setColumns(QStringLiteral("untimed"), {.status = Status::retryScheduled});

    EXPECT_THAT(readyIds(), ElementsAre(QStringLiteral("due"), QStringLiteral("untimed")));
    // Ignoring retry times brings in the future row but never the failed one.
    EXPECT_THAT(readyIds(true),
                ElementsAre(QStringLiteral("future"), QStringLiteral("due"), QStringLiteral("untimed")));
    EXPECT_TRUE(testing::runToCompletion(outbox.hasReadyForProcessing(now, now - lease)));
    EXPECT_EQ(testing::runToCompletion(outbox.countFailedMutations()), 1);

    const std::vector<PendingMutation> retried = claim(true);
    EXPECT_THAT(ids(retried), ElementsAre(QStringLiteral("future"), QStringLiteral("due"), QStringLiteral("untimed")));
    for (const PendingMutation& mutation : retried) {
        EXPECT_EQ(mutation, row(mutation.clientMutationId));
    }
    EXPECT_FALSE(row(QStringLiteral("future"))->retryAfterAt) << "a claim clears the retry time";
    // Nothing is left to take: the three claimed rows are under a fresh lease, and the failed row
    // does not count.
    EXPECT_FALSE(testing::runToCompletion(outbox.hasReadyForProcessing(now, now - lease)));
}

TEST_F(PendingMutationRepositoryTest, WakesUpForDueRetriesAndLapsingLeasesOnly)
{
    const qint64 now = library.clock().nowMs();
    // Queued, blocked and failed rows wait for no moment in time, so these three together give no
    // wake-up.
    enqueue(QStringLiteral("queued"));
    enqueue(QStringLiteral("blocked"), Operation::update, 1, QStringLiteral("queued"));
    enqueue(QStringLiteral("failed"));
    library.write<void>([&](WriteContext& context) {
        outbox.markFailed(context, QStringLiteral("failed"), std::nullopt, std::nullopt);
    });
    EXPECT_EQ(testing::runToCompletion(outbox.earliestAutoSyncWakeUpAt(now)), std::nullopt);

    enqueue(QStringLiteral("processing"));
    // Backdated by a second, so the lease runs out at now - 1000 + lease.
    setColumns(QStringLiteral("processing"), {.status = Status::processing, .updatedAt = now - 1000});
    EXPECT_EQ(testing::runToCompletion(outbox.earliestAutoSyncWakeUpAt(now)), now - 1000 + lease);

    enqueue(QStringLiteral("retry"));
    library.write<void>([&](WriteContext& context) {
        outbox.scheduleRetry(context, QStringLiteral("retry"), std::nullopt, std::nullopt, now + 5000);
    });
    // The earlier of the two times wins. This expects a lease longer than 6000 ms; with a shorter
    // one the processing row would still come first.
    EXPECT_EQ(testing::runToCompletion(outbox.earliestAutoSyncWakeUpAt(now)), now + 5000);

    // An explicit null clears the column, whereas a field left out is not written. Without a retry
    // time the row is due at once, so the answer is now itself.
    setColumns(QStringLiteral("retry"), {.retryAfterAt = Value<qint64>::null()});
    EXPECT_EQ(testing::runToCompletion(outbox.earliestAutoSyncWakeUpAt(now)), now);
}

TEST_F(PendingMutationRepositoryTest, RewritingAPayloadSetsTheStatusFromTheDependencyArgument)
{
    struct Case {
        const char* name;
        // Has three states: absent leaves status and dependency alone, an id blocks the row behind
        // that id, and null removes the dependency. Only after null does a missing version matter,
        // and then only for guarded operations.
        Value<QString> dependency;
        Operation operation;
        std::optional<qint64> storedBase;
        Status expectedStatus;
        std::optional<QString> expectedDependency;
        std::optional<QString> expectedError;
    };
    const QString other = QStringLiteral("other");
    const std::vector<Case> cases = {
        {"absent keeps the status and dependency", Value<QString>(), Operation::update, std::nullopt, Status::blocked,
         other, std::nullopt},
        {"an id blocks", Value<QString>(QStringLiteral("third")), Operation::update, 4, Status::blocked,
         QStringLiteral("third"), std::nullopt},
        {"null queues", Value<QString>::null(), Operation::update, 4, Status::queued, std::nullopt, std::nullopt},
        {"null fails a guarded row without version", Value<QString>::null(), Operation::deleteEntity, std::nullopt,
         Status::failed, std::nullopt, PendingMutationRepository::missingDependencyBaseRowVersionCode},
        {"null queues an unguarded row without version", Value<QString>::null(), Operation::create, std::nullopt,
         Status::queued, std::nullopt, std::nullopt},
    };
    enqueue(other);
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QStringLiteral("row-%1").arg(index++);
        // Every case starts as a blocked update behind the same row, so a different status or
        // dependency afterwards comes from the rewrite.
        enqueue(id, Operation::update, c.storedBase, other);
        // Plants an old error first; otherwise an empty lastErrorCode afterwards would not show
        // that the rewrite clears it.
        setColumns(id, {.lastErrorCode = QStringLiteral("earlier"), .lastErrorMessage = QStringLiteral("earlier")});

        library.write<void>([&](WriteContext& context) {
            // The payload comes before the id. Both are strings, so swapping them would still
            // compile.
            outbox.updateMutationPayloadInCurrentTransaction(context, QStringLiteral("{\"title\":\"x\"}"), id,
                                                             c.dependency, c.operation);
        });

        const PendingMutation rewritten = *row(id);
        EXPECT_EQ(rewritten.status, c.expectedStatus);
        EXPECT_EQ(rewritten.operation, c.operation);
        EXPECT_EQ(rewritten.changedFieldsJson, QStringLiteral("{\"title\":\"x\"}"));
        EXPECT_EQ(rewritten.dependencyMutationId, c.expectedDependency);
        EXPECT_EQ(rewritten.lastErrorCode, c.expectedError);
        // The stored version survives even where the operation changes; a rewrite never fills it
        // in.
        EXPECT_EQ(rewritten.baseRowVersion, c.storedBase);
    }
}

TEST_F(PendingMutationRepositoryTest, RebasesOnlyUnattemptedGuardedRowsWithALowerVersion)
{
    enqueue(QStringLiteral("update-9"), Operation::update, 9);
    // Despite its id this row is a delete: deletes are guarded by a version just as updates are.
    enqueue(QStringLiteral("update-none"), Operation::deleteEntity, std::nullopt);
    enqueue(QStringLiteral("create"), Operation::create, std::nullopt);
    enqueue(QStringLiteral("attempted"), Operation::update, 3);
    // Marks the row as already tried once, which alone must exclude it, since its version 3 is
    // below both rebase targets.
    setColumns(QStringLiteral("attempted"), {.attemptCount = qint64{1}});
    enqueue(QStringLiteral("other-entity"), Operation::update, 3, std::nullopt, QStringLiteral("entity-2"));

    // Answers how many rows were given the new version.
    const auto rebase = [this](qint64 version) {
        return library.write<int>([&](WriteContext& context) {
            return outbox.rebaseUnattemptedGuardedMutationsForEntityInCurrentTransaction(
                context, version, QStringLiteral("entity-1"), SyncEntityType::dialog);
        });
    };
    // Only the row without a version changes, as none counts as lower than 7. The row at 9 is
    // never moved down.
    EXPECT_EQ(rebase(7), 1);
    EXPECT_EQ(row(QStringLiteral("update-9"))->baseRowVersion, 9);
    EXPECT_EQ(row(QStringLiteral("update-none"))->baseRowVersion, 7);

    // Now 9 and 7 are both below 12, so two rows move. The create, the attempted row and the other
    // entity's row still do not.
    EXPECT_EQ(rebase(12), 2);
    EXPECT_EQ(row(QStringLiteral("update-9"))->baseRowVersion, 12);
    EXPECT_EQ(row(QStringLiteral("create"))->baseRowVersion, std::nullopt);
    EXPECT_EQ(row(QStringLiteral("attempted"))->baseRowVersion, 3);
    EXPECT_EQ(row(QStringLiteral("other-entity"))->baseRowVersion, 3);
}

// A row blocked behind one that can never be accepted would otherwise wait for ever: it is never
// ready, never failed, and keeps the "Sync now" badge lit.
TEST_F(PendingMutationRepositoryTest, FailingAMutationFailsTheChainBlockedBehindIt)
{
    enqueue(QStringLiteral("head"));
    // Builds the chain head, second, third. The last is a create, showing that a failure spreads
    // regardless of operation.
    enqueue(QStringLiteral("second"), Operation::update, std::nullopt, QStringLiteral("head"));
    enqueue(QStringLiteral("third"), Operation::create, std::nullopt, QStringLiteral("second"));
    // Names a dependency that is queued only on the next line; the row is accepted and blocked all
    // the same.
    enqueue(QStringLiteral("unrelated"), Operation::update, std::nullopt, QStringLiteral("elsewhere"));
    enqueue(QStringLiteral("elsewhere"));

    // This overload needs no write context. It returns 1 although three rows end up failed, so
    // dependents are not in the count.
    EXPECT_EQ(testing::runToCompletion(outbox.markFailed(QStringLiteral("head"), QStringLiteral("rejected"),
                                                         QStringLiteral("The server refused it."))),
              1);

    EXPECT_EQ(row(QStringLiteral("head"))->lastErrorCode, QStringLiteral("rejected"));
    // Dependents get their own code and message; "rejected" stays on the row that was actually
    // refused.
    for (const QString& id : {QStringLiteral("second"), QStringLiteral("third")}) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(row(id)->status, Status::failed);
        EXPECT_EQ(row(id)->lastErrorCode, QStringLiteral("dependency_failed"));
        EXPECT_EQ(row(id)->lastErrorMessage, PendingMutationRepository::dependencyFailedMessage);
    }
    EXPECT_EQ(row(QStringLiteral("unrelated"))->status, Status::blocked);
}

TEST_F(PendingMutationRepositoryTest, ADependentFailedOnAcceptanceTakesItsOwnDependentsAlong)
{
    enqueue(QStringLiteral("head"));
    enqueue(QStringLiteral("update"), Operation::update, std::nullopt, QStringLiteral("head"));
    enqueue(QStringLiteral("behind"), Operation::update, std::nullopt, QStringLiteral("update"));

    // Accepts the head without a version. The update has none of its own, so it fails, and that
    // failure must travel on to the row behind it.
    library.write<void>([this](WriteContext& context) {
        outbox.completeMutationInCurrentTransaction(context, QStringLiteral("head"), std::nullopt);
    });

    EXPECT_EQ(row(QStringLiteral("update"))->lastErrorCode,
              PendingMutationRepository::missingDependencyBaseRowVersionCode);
    EXPECT_EQ(row(QStringLiteral("behind"))->status, Status::failed);
    EXPECT_EQ(row(QStringLiteral("behind"))->lastErrorCode, QStringLiteral("dependency_failed"));
}

TEST_F(PendingMutationRepositoryTest, AClaimFailsBlockedRowsWhoseDependencyIsGoneOrFailed)
{
    // Belongs to another entity than its dependent, so deleting that entity's mutations later
    // removes the parent alone.
    enqueue(QStringLiteral("parent-create"), Operation::create, std::nullopt, std::nullopt, QStringLiteral("task"),
            SyncEntityType::conversation);
    enqueue(QStringLiteral("orphan"), Operation::create, std::nullopt, QStringLiteral("parent-create"));
    enqueue(QStringLiteral("behind-orphan"), Operation::update, std::nullopt, QStringLiteral("orphan"));
    enqueue(QStringLiteral("dead"), Operation::update, 1, std::nullopt, QStringLiteral("entity-2"));
    enqueue(QStringLiteral("behind-dead"), Operation::update, std::nullopt, QStringLiteral("dead"),
            QStringLiteral("entity-2"));
    // Failed by SQL, as a library written before failures were passed on would hold it.
    setColumns(QStringLiteral("dead"), {.status = Status::failed});
    enqueue(QStringLiteral("live"), Operation::update, 1, std::nullopt, QStringLiteral("entity-3"));
    enqueue(QStringLiteral("behind-live"), Operation::update, std::nullopt, QStringLiteral("live"),
            QStringLiteral("entity-3"));
    library.write<void>([this](WriteContext& context) {
        outbox.deleteMutationsForEntityInCurrentTransaction(context, SyncEntityType::conversation,
                                                            QStringLiteral("task"));
    });
    EXPECT_EQ(row(QStringLiteral("orphan"))->status, Status::blocked) << "deleting leaves dependents alone";

    // Claiming is what settles hopeless rows: before taking anything for good, it fails those
    // blocked behind a missing or failed row, and returns only the one that can run.
    EXPECT_THAT(ids(claim()), ElementsAre(QStringLiteral("live")));

    // The row behind the orphan fails in the same claim, although its own dependency still existed
    // when the claim began.
    for (const QString& id :
         {QStringLiteral("orphan"), QStringLiteral("behind-orphan"), QStringLiteral("behind-dead")}) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(row(id)->status, Status::failed);
        EXPECT_EQ(row(id)->lastErrorCode, QStringLiteral("dependency_failed"));
    }
    // Its dependency is present and now processing, so it may still be accepted.
    EXPECT_EQ(row(QStringLiteral("behind-live"))->status, Status::blocked);
}

TEST_F(PendingMutationRepositoryTest, WatchesEmitTheFirstResultAndThenOnlyChanges)
{
    std::vector<PendingOutboxActivitySignal> activity;
    std::vector<qint64> counts;
    // The callbacks hold references to the two vectors, which are declared first and therefore
    // outlive both watch handles.
    const auto activityWatch = outbox.watchPendingOutboxActivity(
        [&](const PendingOutboxActivitySignal& signal) { activity.push_back(signal); });
    const auto countWatch =
        outbox.watchPendingOutboxMutationCount([&](const qint64& count) { counts.push_back(count); });
    // Gives the watches time to deliver; checking without it could miss an emission.
    library.settle();
    ASSERT_EQ(activity.size(), 1u);
    EXPECT_EQ(activity.front(), PendingOutboxActivitySignal{});
    EXPECT_THAT(counts, ElementsAre(0));

    // A row that fails at once changes none of the active figures.
    library.write<void>([this](WriteContext& context) {
        // Queued and failed in one transaction, so the row is never committed in an active state.
        outbox.enqueueMutationInCurrentTransaction(context, {.clientMutationId = QStringLiteral("failed"),
                                                             .entityId = QStringLiteral("entity-1"),
                                                             .changedFieldsJson = QStringLiteral("{}")});
        outbox.markFailed(context, QStringLiteral("failed"), std::nullopt, std::nullopt);
    });
    library.settle();
    // The table did change, yet nothing new is emitted, because the figures are equal to the
    // previous ones.
    EXPECT_EQ(activity.size(), 1u);
    EXPECT_THAT(counts, ElementsAre(0));

    const qint64 now = library.clock().nowMs();
    enqueue(QStringLiteral("queued"));
    enqueue(QStringLiteral("blocked"), Operation::update, 1, QStringLiteral("queued"));
    enqueue(QStringLiteral("retry"));
    enqueue(QStringLiteral("processing"));
    library.write<void>([&](WriteContext& context) {
        outbox.scheduleRetry(context, QStringLiteral("retry"), std::nullopt, std::nullopt, now + 50);
    });
    setColumns(QStringLiteral("processing"), {.status = Status::processing, .updatedAt = now - 7});
    library.settle();

    // Four rows are active, the failed one being left out, but it used sequence number 1, so the
    // highest is 5. The blocked row counts only in the total. Checking the last emission leaves
    // open how many came before it.
    EXPECT_EQ(activity.back(), (PendingOutboxActivitySignal{.pendingOutboxCount = 4,
                                                            .highestLocalEnqueueSeq = 5,
                                                            .unblockedQueuedCount = 1,
                                                            .unblockedRetryScheduledCount = 1,
                                                            .unblockedRetryWithoutRetryAfterCount = 0,
                                                            .earliestRetryAfterAt = now + 50,
                                                            .unblockedProcessingCount = 1,
                                                            .earliestProcessingUpdatedAt = now - 7}));
    EXPECT_EQ(counts.back(), 4);
}

} // namespace
} // namespace quillory
