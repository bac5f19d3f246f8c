/*
 * Checks how a new local change is reconciled with the mutations already waiting for the same
 * entity. The decision picks a disposition and, where one applies, the waiting row it acts on; two
 * further functions merge field payloads and choose the dependency that a replacing delete keeps.
 * No database is involved: the waiting rows are built in memory, with ids m1, m2 and so on that
 * the expectations refer to.
 */
#include "infrastructure/repositories/sync/json_format_error.h"
#include "infrastructure/repositories/sync/local_sync_mutation_coalescer.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillory {
namespace {

using Operation = PendingMutationOperation;
using Disposition = LocalSyncMutationDisposition;

// Short form of a waiting row. In the cases below, a row with 0 attempts may still be folded into,
// coalesced with, replaced or dropped, while an attempted one is left as it is.
struct Pending {
    Operation operation;
    qint64 attempts = 0;
};

// Numbers the rows from 1 in the order given, so the first is m1 with sequence 1 and the second m2
// with sequence 2. The payload is an empty object because merging needs an object to start from.
std::vector<PendingMutation> activeRows(const std::vector<Pending>& pending)
{
    std::vector<PendingMutation> rows;
    qint64 sequence = 0;
    for (const Pending& entry : pending) {
        PendingMutation row;
        row.clientMutationId = QStringLiteral("m%1").arg(++sequence);
        row.operation = entry.operation;
        row.attemptCount = entry.attempts;
        row.localEnqueueSeq = sequence;
        row.changedFieldsJson = QStringLiteral("{}");
        rows.push_back(row);
    }
    return rows;
}

TEST(LocalSyncMutationCoalescerTest, DecidesByTheFirstRuleThatApplies)
{
    struct Case {
        const char* name;
        std::vector<Pending> active;
        Operation operation;
        // None means that no server version is known, which can change the outcome for the same
        // rows: behind a fresh create, a delete drops the create when this is none but waits when
        // it is 3.
        std::optional<qint64> knownVersion;
        Disposition expected;
        // 1-based position of the row the decision acts on; 0 for none.
        int target;
    };
    // Several cases fit more than one rule and fix which one wins. An update behind an attempted
    // create and a fresh update is merged into row 2 instead of waiting behind row 1. A status
    // change behind a fresh create and a link goes into row 1, although the link is newer. An
    // update behind an update and a delete is dropped with row 2 as its target, although row 1
    // could have taken it in.
    const std::vector<Case> cases = {
        {"a create always queues", {{Operation::update}}, Operation::create, 1, Disposition::enqueued, 0},
        {"first guarded change without version",
         {},
         Operation::update,
         std::nullopt,
         Disposition::failedMissingBaseRowVersion,
         0},
        {"first delete without version",
         {},
         Operation::deleteEntity,
         std::nullopt,
         Disposition::failedMissingBaseRowVersion,
         0},
        {"first guarded change with version", {}, Operation::setDirectConversationStatus, 7, Disposition::enqueued, 0},
        {"first unguarded change needs no version", {}, Operation::addLink, std::nullopt, Disposition::enqueued, 0},
        {"update folds into a fresh create",
         {{Operation::create}},
         Operation::update,
         std::nullopt,
         Disposition::foldedIntoCreate,
         1},
        {"status change folds into a fresh create behind other rows",
         {{Operation::create}, {Operation::addLink}},
         Operation::setDirectConversationStatus,
         3,
         Disposition::foldedIntoCreate,
         1},
        {"delete drops a create the server never saw",
         {{Operation::create}, {Operation::addLink}},
         Operation::deleteEntity,
         std::nullopt,
         Disposition::droppedLocalCreate,
         1},
        {"delete of a known entity waits behind its create",
         {{Operation::create}},
         Operation::deleteEntity,
         3,
         Disposition::blockedBehindPendingMutation,
         1},
        {"update waits behind an attempted create",
         {{Operation::create, 1}},
         Operation::update,
         std::nullopt,
         Disposition::blockedBehindPendingMutation,
         1},
        {"changes behind a delete are dropped",
         {{Operation::update}, {Operation::deleteEntity}},
         Operation::update,
         3,
         Disposition::ignoredBehindDelete,
         2},
        {"links behind an attempted delete are dropped",
         {{Operation::deleteEntity, 2}},
         Operation::addLink,
         3,
         Disposition::ignoredBehindDelete,
         1},
        {"updates coalesce", {{Operation::update}}, Operation::update, 3, Disposition::coalesced, 1},
        {"status changes coalesce",
         {{Operation::setDirectConversationStatus}},
         Operation::setDirectConversationStatus,
         3,
         Disposition::coalesced,
         1},
        {"deletes coalesce", {{Operation::deleteEntity}}, Operation::deleteEntity, 3, Disposition::coalesced, 1},
        {"coalescing skips an attempted create",
         {{Operation::create, 1}, {Operation::update}},
         Operation::update,
         std::nullopt,
         Disposition::coalesced,
         2},
        {"links never coalesce",
         {{Operation::addLink}},
         Operation::addLink,
         3,
         Disposition::blockedBehindPendingMutation,
         1},
        {"an update never coalesces with a status change",
         {{Operation::update}},
         Operation::setDirectConversationStatus,
         3,
         Disposition::blockedBehindPendingMutation,
         1},
        {"an attempted update is not rewritten",
         {{Operation::update, 1}},
         Operation::update,
         3,
         Disposition::blockedBehindPendingMutation,
         1},
        {"a delete replaces a fresh update",
         {{Operation::update}},
         Operation::deleteEntity,
         3,
         Disposition::replacedWithDelete,
         1},
        {"a delete replaces a fresh status change",
         {{Operation::setDirectConversationStatus}},
         Operation::deleteEntity,
         3,
         Disposition::replacedWithDelete,
         1},
        {"a delete waits behind an attempted update",
         {{Operation::update, 1}},
         Operation::deleteEntity,
         3,
         Disposition::blockedBehindPendingMutation,
         1},
        {"a delete waits behind an attempted delete",
         {{Operation::deleteEntity, 1}},
         Operation::deleteEntity,
         3,
         Disposition::blockedBehindPendingMutation,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PendingMutation> active = activeRows(c.active);
        const LocalSyncMutationDecision decision =
            LocalSyncMutationCoalescer::decide(c.operation, active, c.knownVersion);
        EXPECT_EQ(decision.disposition, c.expected);
        // Where no waiting row is involved the target must be empty, so that a caller cannot act
        // on a row by mistake.
        if (c.target == 0) {
            EXPECT_FALSE(decision.target);
        } else {
            // Guards the dereference below. When it fails it ends the whole test, so later cases
            // are not run.
            ASSERT_TRUE(decision.target);
            // Positions count from 1 and indexes from 0, so target 2 is compared with
            // active.at(1), which is m2.
            EXPECT_EQ(decision.target->clientMutationId,
                      active.at(static_cast<std::size_t>(c.target - 1)).clientMutationId);
        }
    }
}

TEST(LocalSyncMutationCoalescerTest, MergingKeepsStoredKeysFirstAndLetsLaterValuesWin)
{
    PendingMutation update = activeRows({{Operation::update}}).front();
    update.changedFieldsJson = QStringLiteral(R"({"title":"old","notes":"n","updatedAt":1})");
    // Title and updatedAt take the new values but stay in their stored places, notes is kept, and
    // priority, which is new, goes to the end. The ordered JSON type preserves this, so comparing
    // the dumped text checks the key order too.
    const auto merged = LocalSyncMutationCoalescer::mergeChangedFields(
        update, nlohmann::ordered_json::parse(R"({"updatedAt":2,"priority":4,"title":"new"})"));
    EXPECT_EQ(merged.dump(), R"({"title":"new","notes":"n","updatedAt":2,"priority":4})");

    PendingMutation deletion = activeRows({{Operation::deleteEntity}}).front();
    // Deletes go the other way from updates: the stored 100 wins over the incoming 200.
    deletion.changedFieldsJson = QStringLiteral(R"({"deletedAt":100})");
    EXPECT_EQ(
        LocalSyncMutationCoalescer::mergeChangedFields(deletion, nlohmann::ordered_json::parse(R"({"deletedAt":200})"))
            .dump(),
        R"({"deletedAt":100})")
        << "a merged delete keeps the first deletion's time";

    // The first two are valid JSON but no objects, and the third does not parse at all. They share
    // one message, so callers see a single kind of failure.
    for (const char* stored : {"[1]", "null", "{"}) {
        SCOPED_TRACE(stored);
        update.changedFieldsJson = QString::fromLatin1(stored);
        try {
            // Merging in an empty object rules out the new fields as the cause of the error.
            LocalSyncMutationCoalescer::mergeChangedFields(update, nlohmann::ordered_json::object());
            FAIL() << "a stored payload that is no object cannot be merged";
        } catch (const JsonFormatError& error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("pending_mutations.changed_fields_json must decode to a JSON object."));
        }
    }
}

TEST(LocalSyncMutationCoalescerTest, AReplacingDeleteKeepsOnlyAnEarlierActiveDependency)
{
    // m1 is an attempted create and m2 the update that a delete is to replace.
    std::vector<PendingMutation> active = activeRows({{Operation::create, 1}, {Operation::update}});
    // A reference into the vector, so each dependency set below is also seen through active.
    // Adding rows to the vector after this point could leave it dangling.
    PendingMutation& update = active.back();

    // m1 stands before the update among the waiting rows, so the delete still has to wait for it.
    update.dependencyMutationId = QStringLiteral("m1");
    EXPECT_EQ(LocalSyncMutationCoalescer::replacementDependency(update, active), Value<QString>(QStringLiteral("m1")));

    // No waiting row has this id, so the delete must not inherit it.
    update.dependencyMutationId = QStringLiteral("another-entitys-create");
    EXPECT_EQ(LocalSyncMutationCoalescer::replacementDependency(update, active), Value<QString>::null());

    // Having no dependency gives the same null as having one that is dropped.
    update.dependencyMutationId = std::nullopt;
    EXPECT_EQ(LocalSyncMutationCoalescer::replacementDependency(update, active), Value<QString>::null());
}

} // namespace
} // namespace quillory
