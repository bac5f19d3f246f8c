/*
 * Checks the repository's writes to tasks on two sides: what the task row holds afterwards and
 * what lands in the outbox for the server. Most tests seed a task with sync metadata that marks it
 * as known to the server, move the library's clock on, run one write and read both sides back. An
 * edit that changes nothing must queue nothing, and a write that fails must leave neither a row
 * change nor a mutation. Times are compared exactly, which works because the clock stands still
 * until a test advances it.
 */
#include "infrastructure/repositories/conversation_repository.h"

#include "infrastructure/repositories/content_test_support.h"
#include "infrastructure/repositories/sync/local_library_write_blocked_exception.h"

#include <gtest/gtest.h>

#include <map>

namespace quillory {
namespace {

using testing::CountingIdGenerator;
using testing::insertTask;
using testing::markServerKnown;
using testing::outbox;
using testing::runToCompletion;
using testing::taskRow;
using testing::TestLibraryDatabase;

// Lives at namespace scope so that the lambdas in the case tables can use it without capturing it.
const QString kTask = QStringLiteral("task-1");

// Gives each test a fresh library, id generator and repository; the pin tests further down build
// on the same members. The repository's initializer uses the other two, so it has to stay declared
// last.
class ConversationRepositoryWritesTest : public ::testing::Test {
protected:
    // A task the server already knows, so that its updates queue as plain "update" rows.
    void seedKnownTask(ConversationsCompanion row = {})
    {
        // The id must be settled here, before the insert, because the sync metadata below has to
        // name the same task as the row.
        if (row.id.isAbsent()) {
            row.id = kTask;
        }
        insertTask(library, row);
        markServerKnown(library, QStringLiteral("conversation"), row.id.value());
    }

    // Reads the clock at the moment of the call. Called after a write with no advance in between,
    // it gives the time that write was stamped with.
    qint64 later() { return library.clock().nowMs(); }

    TestLibraryDatabase library;
    CountingIdGenerator ids;
    ConversationRepository repository{library.database(), ids, library.clock()};
};

// Pins down the full starting state of a task, in the row and in the payload of its create.
TEST_F(ConversationRepositoryWritesTest, CreatingATaskStoresAnUntitledOpenTaskAndQueuesItsCreate)
{
    // Priority 9 is outside 1 to 5, so the row and the payload both end up with 3.
    const QString id = runToCompletion(repository.createConversation(9, QStringLiteral("project_no_project")));

    const std::optional<Conversation> row = taskRow(library, id);
    ASSERT_TRUE(row);
    const qint64 now = library.clock().nowMs();
    EXPECT_EQ(row->projectId, QStringLiteral("project_no_project"));
    EXPECT_EQ(row->priority, 3);
    // The row keeps no title at all, while the payload below sends the stored derived title
    // "Untitled conversation" in the title field.
    EXPECT_EQ(row->title, std::nullopt);
    EXPECT_EQ(row->derivedTitle, QStringLiteral("Untitled conversation"));
    EXPECT_EQ(row->status, QStringLiteral("OPEN"));
    EXPECT_EQ(row->previewText, QString());
    EXPECT_EQ(row->dialogCount, 0);
    EXPECT_EQ(row->openDialogCount, 0);
    EXPECT_FALSE(row->pinned);
    EXPECT_EQ(row->createdAt, now);
    EXPECT_EQ(row->updatedAt, now);
    EXPECT_EQ(row->lastActivityAt, now);
    EXPECT_EQ(row->taskNotes, std::nullopt);
    EXPECT_EQ(row->completedAt, std::nullopt);

    const std::vector<PendingMutation> queued = outbox(library);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].entityType, SyncEntityType::conversation);
    EXPECT_EQ(queued[0].entityId, id);
    EXPECT_EQ(queued[0].operation, PendingMutationOperation::create);
    EXPECT_EQ(queued[0].status, PendingMutationStatus::queued);
    const QString t = QString::number(now);
    // The payload is compared as text, so the order of its keys matters as well as their values. A
    // single arg() call fills in all three places marked %1.
    EXPECT_EQ(queued[0].changedFieldsJson,
              QStringLiteral("{\"projectId\":\"project_no_project\",\"title\":\"Untitled conversation\","
                             "\"taskNotes\":null,\"status\":\"OPEN\",\"pinned\":false,\"priority\":3,"
                             "\"createdAt\":%1,\"updatedAt\":%1,\"lastActivityAt\":%1,\"completedAt\":null}")
                  .arg(t));
}

// A priority outside 1 to 5 is replaced by 3 and not moved to the nearest bound: 9 becomes 3, not
// 5. The bounds 1 and 5 themselves are kept.
TEST_F(ConversationRepositoryWritesTest, CreatePriorityIsNormalisedAndTheDependencyIsPassedOn)
{
    library.insertProject(QStringLiteral("p1"), QStringLiteral("Work"));
    struct Case {
        qint64 given;
        qint64 stored;
    };
    for (const Case& scenario : {Case{0, 3}, Case{9, 3}, Case{-2, 3}, Case{1, 1}, Case{5, 5}}) {
        SCOPED_TRACE(scenario.given);
        const QString id = runToCompletion(
            repository.createConversation(scenario.given, QStringLiteral("p1"), QStringLiteral("project-create")));
        EXPECT_EQ(taskRow(library, id)->priority, scenario.stored);
        // The cases share one library, so the outbox grows with each round. It is read in enqueue
        // order, which makes the last row the create of this round.
        const PendingMutation create = outbox(library).back();
        EXPECT_EQ(create.dependencyMutationId, QStringLiteral("project-create"));
        // A create that names a mutation it depends on starts out blocked, where one without a
        // dependency starts out queued.
        EXPECT_EQ(create.status, PendingMutationStatus::blocked);
    }
}

// Fails a create in two ways, through a project that does not exist and through a generator that
// refuses to make ids, then checks once that neither left anything behind.
TEST_F(ConversationRepositoryWritesTest, CreatingFailsWithoutTraceForAMissingProjectOrWithoutIds)
{
    EXPECT_ANY_THROW(runToCompletion(repository.createConversation(3, QStringLiteral("no-such-project"))));

    NonGeneratingIdGenerator noIds;
    ConversationRepository reader(library.database(), noIds, library.clock());
    try {
        runToCompletion(reader.createConversation(3, QStringLiteral("project_no_project")));
        // Reached when no exception was thrown, so a create that succeeds cannot pass unnoticed.
        ADD_FAILURE() << "a snapshot applier's repository made an id";
    } catch (const UnsupportedOperationError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Snapshot appliers do not generate ids."));
    }

    // Counts over the whole table, so a row left by either of the two attempts would show.
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM conversations")), 0);
    EXPECT_TRUE(outbox(library).empty());
}

// One edit of an own field: what the row holds afterwards and what is queued.
struct FieldEditCase {
    const char* name;
    // Leaves the id out; the loop sets it to kTask, the id that the edits use.
    ConversationsCompanion seed;
    // Takes the repository as an argument because the loop builds a new one for each case.
    std::function<QCoro::Task<>(ConversationRepository&)> edit;
    std::function<void(const Conversation&)> expectRow;
    // The queued payload without its "updatedAt" (which is the edit's time), or empty when
    // nothing may be queued.
    QString payloadStart;
    // Stays true for an edit that repeats the stored value: the row's update time moves although
    // nothing is queued. It is false for the priorities 0 and 6, which are refused before the row
    // is touched.
    bool movesUpdatedAt = true;
};

// Runs each edit on a task the server knows and compares the row, its update time and the one
// mutation that may follow. Titles and notes are trimmed before they are compared with the stored
// value, so " Same " over "Same" queues nothing, and a title of blanks is stored as null.
TEST_F(ConversationRepositoryWritesTest, OwnFieldEditsWriteTheRowAndRecordOnlyRealChanges)
{
    const std::vector<FieldEditCase> cases = {
        {"rename trims",
         {.title = QStringLiteral("Old")},
         [](ConversationRepository& r) { return r.renameConversation(kTask, QStringLiteral("  New name \n")); },
         [](const Conversation& c) { EXPECT_EQ(c.title, QStringLiteral("New name")); },
         QStringLiteral("{\"title\":\"New name\",")},
        {"rename to blanks clears a title",
         {.title = QStringLiteral("Old")},
         [](ConversationRepository& r) { return r.renameConversation(kTask, QStringLiteral("   ")); },
         [](const Conversation& c) { EXPECT_EQ(c.title, std::nullopt); },
         QStringLiteral("{\"title\":null,")},
        {"rename to blanks without a title",
         {.title = Value<QString>::null()},
         [](ConversationRepository& r) { return r.renameConversation(kTask, QStringLiteral(" \t ")); },
         [](const Conversation& c) { EXPECT_EQ(c.title, std::nullopt); },
         QString()},
        {"same title again",
         {.title = QStringLiteral("Same")},
         [](ConversationRepository& r) { return r.renameConversation(kTask, QStringLiteral(" Same ")); },
         [](const Conversation& c) { EXPECT_EQ(c.title, QStringLiteral("Same")); },
         QString()},
        {"notes",
         {.taskNotes = Value<QString>::null()},
         [](ConversationRepository& r) { return r.setTaskNotes(kTask, QStringLiteral(" remember\nthis ")); },
         [](const Conversation& c) { EXPECT_EQ(c.taskNotes, QStringLiteral("remember\nthis")); },
         QStringLiteral("{\"taskNotes\":\"remember\\nthis\",")},
        {"same notes again",
         {.taskNotes = QStringLiteral("n")},
         [](ConversationRepository& r) { return r.setTaskNotes(kTask, QStringLiteral("n")); },
         [](const Conversation& c) { EXPECT_EQ(c.taskNotes, QStringLiteral("n")); },
         QString()},
        {"priority",
         {.priority = 3},
         [](ConversationRepository& r) { return r.setPriority(kTask, 5); },
         [](const Conversation& c) { EXPECT_EQ(c.priority, 5); },
         QStringLiteral("{\"priority\":5,")},
        {"same priority again",
         {.priority = 2},
         [](ConversationRepository& r) { return r.setPriority(kTask, 2); },
         [](const Conversation& c) { EXPECT_EQ(c.priority, 2); },
         QString()},
        {"priority out of range",
         {.priority = 2},
         [](ConversationRepository& r) { return r.setPriority(kTask, 6); },
         [](const Conversation& c) { EXPECT_EQ(c.priority, 2); },
         QString(),
         false},
        {"priority zero",
         {.priority = 2},
         [](ConversationRepository& r) { return r.setPriority(kTask, 0); },
         [](const Conversation& c) { EXPECT_EQ(c.priority, 2); },
         QString(),
         false},
    };
    for (const FieldEditCase& scenario : cases) {
        SCOPED_TRACE(scenario.name);
        // A new library for each case keeps the outbox down to what this edit queued. An update
        // left from an earlier case could otherwise take in the next one.
        TestLibraryDatabase db;
        CountingIdGenerator caseIds;
        ConversationRepository repo(db.database(), caseIds, db.clock());
        ConversationsCompanion seed = scenario.seed;
        seed.id = kTask;
        insertTask(db, seed);
        markServerKnown(db, QStringLiteral("conversation"), kTask);
        // This is also the update time of the seeded row, since insertTask filled it from the same
        // clock. The advance that follows makes the edit's time differ from it by exactly 1000.
        const qint64 created = db.clock().nowMs();
        db.clock().advance(1000);

        runToCompletion(scenario.edit(repo));

        const Conversation row = *taskRow(db, kTask);
        scenario.expectRow(row);
        EXPECT_EQ(row.updatedAt, scenario.movesUpdatedAt ? created + 1000 : created);
        const std::vector<PendingMutation> queued = outbox(db);
        // An empty payload start stands for an edit that must queue nothing, and the checks on a
        // mutation below do not apply to it.
        if (scenario.payloadStart.isEmpty()) {
            EXPECT_TRUE(queued.empty());
            continue;
        }
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].operation, PendingMutationOperation::update);
        EXPECT_EQ(queued[0].status, PendingMutationStatus::queued);
        EXPECT_EQ(queued[0].dependencyMutationId, std::nullopt);
        // The expected start ends in a comma, and the time completes it: the priority case
        // compares {"priority":5, followed by "updatedAt": and the created time plus 1000.
        EXPECT_EQ(queued[0].changedFieldsJson,
                  scenario.payloadStart + QStringLiteral("\"updatedAt\":%1}").arg(created + 1000));
    }
}

// A write to an id without a row must neither throw, nor create the row, nor queue a mutation.
TEST_F(ConversationRepositoryWritesTest, WritesToAMissingTaskEndQuietly)
{
    // The writes are kept as functions and not as started tasks, so each one begins inside its own
    // check and a failure belongs to that write.
    const std::vector<std::function<QCoro::Task<>()>> writes = {
        [&] { return repository.renameConversation(kTask, QStringLiteral("x")); },
        [&] { return repository.setTaskNotes(kTask, QStringLiteral("x")); },
        [&] { return repository.setPriority(kTask, 4); },
        [&] { return repository.moveToProject(kTask, QStringLiteral("project_no_project")); },
        [&] { return repository.togglePinnedForConversation(kTask); },
        [&] { return repository.setPinned(kTask, false); },
        [&] { return repository.touchConversation(kTask, true, 5); },
    };
    for (const auto& write : writes) {
        EXPECT_NO_THROW(runToCompletion(write()));
    }
    // With no task there is no mutation to carry the activity, so no mutation id comes back.
    EXPECT_EQ(runToCompletion(repository.recordActivitySyncMutation(kTask, 5)), std::nullopt);
    EXPECT_TRUE(outbox(library).empty()) << "a mutation for a missing task could only fail";
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM conversations")), 0);
}

// Follows one task through three moves: into its own project, to the default project and back
// again. The default project has an id in the row, but the payload expresses it as null.
TEST_F(ConversationRepositoryWritesTest, MovingSendsTheDefaultProjectAsNullAndSkipsTheSameProject)
{
    library.insertProject(QStringLiteral("p1"), QStringLiteral("Work"));
    seedKnownTask({.projectId = QStringLiteral("p1")});
    const qint64 created = library.clock().nowMs();
    library.clock().advance(10);

    // Differs from the field edits above, where repeating a value still moves the update time:
    // here the row stays as it was.
    runToCompletion(repository.moveToProject(kTask, QStringLiteral("p1")));
    EXPECT_EQ(taskRow(library, kTask)->updatedAt, created) << "a move into the same project changes nothing";
    EXPECT_TRUE(outbox(library).empty());

    runToCompletion(repository.moveToProject(kTask, QStringLiteral("project_no_project"), Value<QString>::null()));
    EXPECT_EQ(taskRow(library, kTask)->projectId, QStringLiteral("project_no_project"));
    std::vector<PendingMutation> queued = outbox(library);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].changedFieldsJson, QStringLiteral("{\"projectId\":null,\"updatedAt\":%1}").arg(later()));

    // The second move coalesces into the first (never pushed) and waits for the project's create.
    runToCompletion(repository.moveToProject(kTask, QStringLiteral("p1"), QStringLiteral("project-create")));
    queued = outbox(library);
    // There is still one row: the second move has replaced the null project with "p1" and added
    // the dependency. The clock was not advanced between the moves, so the time is the same in
    // both payloads.
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].changedFieldsJson, QStringLiteral("{\"projectId\":\"p1\",\"updatedAt\":%1}").arg(later()));
    EXPECT_EQ(queued[0].dependencyMutationId, QStringLiteral("project-create"));
}

// Sets up a pack, meaning a task and the copies that name it as their origin, to check that
// pinning treats its visible members as one. The archived copy and the two copies on their way to
// deletion belong to the group too, but must keep their pin state, as must the unrelated task
// "other".
class ConversationPinTest : public ConversationRepositoryWritesTest {
protected:
    // A task, two visible copies of it and three copies that the pin writes must leave alone.
    ConversationPinTest()
    {
        const auto copy = [](const char* id, bool pinned) {
            return ConversationsCompanion{.id = QString::fromLatin1(id),
                                          .pinned = pinned,
                                          .conflictGroupId = kTask,
                                          .conflictOriginConversationId = kTask};
        };
        // The task starts unpinned while copy-a is pinned, so a toggle that looked at a single
        // member could come to the opposite result from one that looks at the whole pack.
        seedKnownTask({.pinned = false});
        for (const ConversationsCompanion& row : {copy("copy-a", true), copy("copy-b", false), copy("archived", false),
                                                  copy("deleting", false), copy("delete-queued", false)}) {
            // Seeding also writes the sync metadata for each copy, which the update for 'deleting'
            // below needs as a row to change.
            seedKnownTask(row);
        }
        insertTask(library, {.id = QStringLiteral("other"), .pinned = false});
        library.archiveConversation(QStringLiteral("archived"));
        library.write<void>([](WriteContext& context) {
            context.connection().execute(QStringLiteral("UPDATE entity_sync_meta SET pending_delete = 1 "
                                                        "WHERE entity_id = 'deleting'"));
            // This copy's metadata carries no delete mark. Its deletion shows only as an outbox
            // row, already in processing, so a check of the metadata alone would miss it.
            context.connection().execute(
                QStringLiteral("INSERT INTO pending_mutations (client_mutation_id, entity_type, entity_id, operation, "
                               "changed_fields_json, local_enqueue_seq, status, attempt_count, created_at, "
                               "updated_at) VALUES ('queued-delete', 'conversation', 'delete-queued', "
                               "'deleteEntity', '{}', 1000, 'processing', 1, 1, 1)"));
        });
        // Separates the time of the pin writes from that of the seeded rows, so a row that was not
        // written can be told by its older update time.
        library.clock().advance(500);
    }

    // Covers the members that must not change as well, so one map comparison also catches a pin
    // that reached too far.
    std::map<QString, bool> pinStates()
    {
        std::map<QString, bool> states;
        for (const QString& id :
             {kTask, QStringLiteral("copy-a"), QStringLiteral("copy-b"), QStringLiteral("archived"),
              QStringLiteral("deleting"), QStringLiteral("delete-queued"), QStringLiteral("other")}) {
            states[id] = taskRow(library, id)->pinned;
        }
        return states;
    }

    // The tasks of the pin mutations queued after the seeded delete, in order.
    QStringList pinnedMutationTasks(bool pinned)
    {
        // Keeps updates whose payload is exactly the pin state and the current time, which leaves
        // out the seeded delete.
        QStringList tasks;
        for (const PendingMutation& row : outbox(library)) {
            if (row.operation == PendingMutationOperation::update &&
                row.changedFieldsJson == QStringLiteral("{\"pinned\":%1,\"updatedAt\":%2}")
                                             .arg(pinned ? QStringLiteral("true") : QStringLiteral("false"))
                                             .arg(later())) {
                tasks << row.entityId;
            }
        }
        // Sorted by id, so the expected lists do not depend on the order in which the members were
        // written.
        tasks.sort();
        return tasks;
    }
};

// One pinned member is enough for the pack to count as pinned. The same pack is toggled twice and
// then set directly, each time through a different member, and the result must be the same for all
// visible members.
TEST_F(ConversationPinTest, ToggleUnpinsAPackWithAPinnedMemberAndPinsItOtherwise)
{
    // copy-b is itself unpinned, but copy-a is pinned, so the toggle unpins the pack instead of
    // pinning copy-b.
    runToCompletion(repository.togglePinnedForConversation(QStringLiteral("copy-b")));
    std::map<QString, bool> expected = {{kTask, false},
                                        {QStringLiteral("copy-a"), false},
                                        {QStringLiteral("copy-b"), false},
                                        {QStringLiteral("archived"), false},
                                        {QStringLiteral("deleting"), false},
                                        {QStringLiteral("delete-queued"), false},
                                        {QStringLiteral("other"), false}};
    EXPECT_EQ(pinStates(), expected);
    EXPECT_EQ(pinnedMutationTasks(false), QStringList{QStringLiteral("copy-a")}) << "only a changed member records";
    EXPECT_EQ(taskRow(library, kTask)->updatedAt, library.clock().nowMs() - 500)
        << "an unchanged member is not written";

    // No member is pinned any more, so this toggle pins. It is also the step that proves the
    // hidden copies are left alone: they were unpinned from the start, so the first toggle could
    // not show it.
    runToCompletion(repository.togglePinnedForConversation(kTask));
    expected[kTask] = expected[QStringLiteral("copy-a")] = expected[QStringLiteral("copy-b")] = true;
    EXPECT_EQ(pinStates(), expected);
    EXPECT_EQ(pinnedMutationTasks(true), (QStringList{QStringLiteral("copy-a"), QStringLiteral("copy-b"), kTask}));
    EXPECT_EQ(taskRow(library, QStringLiteral("copy-b"))->updatedAt, library.clock().nowMs());

    // Setting the state through a copy reaches the original task and the other copy, just as
    // toggling does.
    runToCompletion(repository.setPinned(QStringLiteral("copy-a"), false));
    expected[kTask] = expected[QStringLiteral("copy-a")] = expected[QStringLiteral("copy-b")] = false;
    EXPECT_EQ(pinStates(), expected);
}

// Touching takes its time from the caller, not from the clock, and writes it as both the update
// and the activity time. Whether that is also queued for the server depends on the flag.
TEST_F(ConversationRepositoryWritesTest, TouchingRecordsActivityOnlyWhenAskedAndTheTaskExists)
{
    seedKnownTask();

    runToCompletion(repository.touchConversation(kTask, false, 42));
    Conversation row = *taskRow(library, kTask);
    EXPECT_EQ(row.updatedAt, 42);
    EXPECT_EQ(row.lastActivityAt, 42);
    EXPECT_TRUE(outbox(library).empty());

    // With the flag set, the payload holds just the two times and none of the task's other fields.
    runToCompletion(repository.touchConversation(kTask, true, 43));
    std::vector<PendingMutation> queued = outbox(library);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].changedFieldsJson, QStringLiteral("{\"updatedAt\":43,\"lastActivityAt\":43}"));

    // Returns the id of the mutation that carries the activity, here the update queued by the
    // touch before. Its times move from 43 to 44 while the outbox stays at one row.
    const std::optional<QString> carrier = runToCompletion(repository.recordActivitySyncMutation(kTask, 44));
    EXPECT_EQ(carrier, queued[0].clientMutationId) << "the activity coalesces into the queued update";
    EXPECT_EQ(outbox(library)[0].changedFieldsJson, QStringLiteral("{\"updatedAt\":44,\"lastActivityAt\":44}"));
    EXPECT_EQ(taskRow(library, kTask)->lastActivityAt, 43) << "recording the activity writes no row";
}

// While the lock row is present, a write must fail as a whole: the rename may leave neither the
// new title nor a mutation, and the create may leave no row.
TEST_F(ConversationRepositoryWritesTest, ALockedLibraryRefusesTheWriteAndRollsTheRowBack)
{
    seedKnownTask({.title = QStringLiteral("Before")});
    testing::holdRestoreResetLock(library);

    try {
        runToCompletion(repository.renameConversation(kTask, QStringLiteral("After")));
        ADD_FAILURE() << "the rename went through a locked library";
    } catch (const LocalLibraryWriteBlockedException& error) {
        // The message names the operation stored in the lock row, which the helper set to
        // restore_reset.
        EXPECT_EQ(error.message(), QStringLiteral("local library writes are blocked while restore_reset is active."));
    }
    EXPECT_EQ(taskRow(library, kTask)->title, QStringLiteral("Before"));
    EXPECT_TRUE(outbox(library).empty());

    EXPECT_THROW(runToCompletion(repository.createConversation(3, QStringLiteral("project_no_project"))),
                 LocalLibraryWriteBlockedException);
    // The one remaining row is the seeded task, so the refused create has added nothing.
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM conversations")), 1);
}

} // namespace
} // namespace quillory
