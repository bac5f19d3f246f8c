/*
 * Checks how a task's status, update time and completion time are derived from its prompts or set
 * directly. The tests run against a real test database with one task, c1, and its prompts in the
 * dialogs table. After each operation they look at the returned status, the stored row and the
 * pending mutations recorded for sync. Marking the task as synced clears earlier mutations, so
 * tests do that before counting new ones. Where nothing should happen, they compare the database's
 * running change count before and after.
 */
#include "application/services/conversation_upkeep/conversation_status_upkeep.h"

#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/dialog_repository.h"
#include "infrastructure/repositories/sync/local_library_write_blocked_exception.h"
#include "support/test_library_database.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::runToCompletion;

// The defaults allow short entries: a prompt given as a status and one number has no completion
// time.
struct PromptState {
    QString status;
    qint64 updatedAt = 0;
    std::optional<qint64> completedAt;
};

class ConversationStatusUpkeepTest : public ::testing::Test {
protected:
    ConversationStatusUpkeepTest()
    {
        library.insertConversation(QStringLiteral("c1"));
        // The task starts without pending changes, so a mutation found later comes from the code
        // under test.
        library.markSynced(QStringLiteral("conversation"), QStringLiteral("c1"), 5);
    }

    void addPrompts(const std::vector<PromptState>& prompts)
    {
        int index = 0;
        for (const PromptState& prompt : prompts) {
            // Ids run d1, d2 and so on by position and start again on each call, so earlier
            // prompts have to be deleted before a second call for the same task.
            ++index;
            library.insertDialog({.id = QStringLiteral("d%1").arg(index),
                                  .conversationId = QStringLiteral("c1"),
                                  .status = prompt.status,
                                  .sortOrder = index,
                                  .updatedAt = prompt.updatedAt,
                                  .completedAt = Value<qint64>(prompt.completedAt)});
        }
    }

    // Dereferences the lookup directly, so c1 must exist.
    Conversation task() { return *runToCompletion(conversations.getById(QStringLiteral("c1"))); }

    // Gives the task's resulting status, or no value if the task does not exist.
    std::optional<QString> derive() { return runToCompletion(service.refreshFromDialogs(QStringLiteral("c1"))); }

    // The repositories and the service are built from the members above them, so this order must
    // hold.
    testing::TestLibraryDatabase library;
    IdGenerator ids;
    ConversationRepository conversations{library.database(), ids, library.clock()};
    DialogRepository dialogs{library.database()};
    ConversationStatusUpkeep service{library.database(), conversations, dialogs, ids, library.clock()};
};

TEST_F(ConversationStatusUpkeepTest, TheMostActivePromptStatusBecomesTheTasksWithTheLatestTimes)
{
    struct Case {
        const char* name;
        std::vector<PromptState> prompts;
        QString status;
        qint64 updatedAt;
        std::optional<qint64> completedAt;
    };
    // DONE outranks REJECTED, and EXECUTING outranks DRAFT. The update time is the latest of all
    // prompts, whatever their status: in the first case 300 comes from the rejected one, while the
    // completion time 250 is the later of the two done ones. A done task whose prompts carry no
    // completion time takes 400, the update time, instead.
    const std::vector<Case> cases = {
        {"done, rejected, done",
         {{QStringLiteral("DONE"), 100, 150},
          {QStringLiteral("REJECTED"), 300, std::nullopt},
          {QStringLiteral("DONE"), 200, 250}},
         QStringLiteral("DONE"),
         300,
         250},
        {"draft and executing",
         {{QStringLiteral("DRAFT"), 10}, {QStringLiteral("EXECUTING"), 20}},
         QStringLiteral("EXECUTING"),
         20,
         std::nullopt},
        {"done without completion time",
         {{QStringLiteral("DONE"), 400, std::nullopt}, {QStringLiteral("REJECTED"), 50}},
         QStringLiteral("DONE"),
         400,
         400},
        {"all rejected",
         {{QStringLiteral("REJECTED"), 7}, {QStringLiteral("REJECTED"), 8}},
         QStringLiteral("REJECTED"),
         8,
         std::nullopt},
    };
    for (const Case& scenario : cases) {
        SCOPED_TRACE(scenario.name);
        library.write<int>(
            [](WriteContext& context) { return context.connection().execute(QStringLiteral("DELETE FROM dialogs")); });
        // A completion left from before must be cleared when the task is no longer done.
        library.write<int>([](WriteContext& context) {
            return context.connection().execute(
                QStringLiteral("UPDATE conversations SET status = 'OPEN', completed_at = 1 WHERE id = 'c1'"));
        });
        // Clears the mutation left by the previous scenario; otherwise the count of one below
        // would fail from the second scenario on.
        library.markSynced(QStringLiteral("conversation"), QStringLiteral("c1"), 5);
        addPrompts(scenario.prompts);

        EXPECT_EQ(derive(), scenario.status);
        const Conversation stored = task();
        EXPECT_EQ(stored.status, scenario.status);
        EXPECT_EQ(stored.updatedAt, scenario.updatedAt);
        EXPECT_EQ(stored.completedAt, scenario.completedAt);

        const std::vector<PendingMutation> mutations = library.mutationsFor(QStringLiteral("c1"));
        ASSERT_EQ(mutations.size(), 1u);
        EXPECT_EQ(mutations[0].operation, PendingMutationOperation::setDirectConversationStatus);
        // The ordered type keeps keys as inserted, so the text comparison also fixes their order.
        // A missing completion time is expected as an explicit null, which tells the receiver to
        // clear the field, not leave it alone.
        nlohmann::ordered_json expected;
        expected["status"] = scenario.status.toStdString();
        expected["updatedAt"] = scenario.updatedAt;
        expected["completedAt"] = scenario.completedAt ? nlohmann::ordered_json(*scenario.completedAt) : nullptr;
        EXPECT_EQ(mutations[0].changedFieldsJson.toStdString(), expected.dump());
    }
}

TEST_F(ConversationStatusUpkeepTest, DerivingTheSameStateAgainWritesAndRecordsNothing)
{
    addPrompts(
        {{QStringLiteral("DONE"), 100, 150}, {QStringLiteral("REJECTED"), 300}, {QStringLiteral("DONE"), 200, 250}});
    ASSERT_EQ(derive(), QStringLiteral("DONE"));
    library.markSynced(QStringLiteral("conversation"), QStringLiteral("c1"), 6);

    // A prompt edit moves its update time but neither the status nor the completion time.
    library.write<int>([](WriteContext& context) {
        return DialogRepository::updateById(context, QStringLiteral("d2"), {.updatedAt = 900});
    });
    // Taken after the prompt edit, so that edit is not counted. The latest prompt time is now 900,
    // but a moved update time alone is no reason to write, so the task stays at 300.
    const qint64 changesBefore = library.totalChanges();
    EXPECT_EQ(derive(), QStringLiteral("DONE"));
    EXPECT_EQ(library.totalChanges(), changesBefore);
    EXPECT_EQ(task().updatedAt, 300);
    EXPECT_TRUE(library.mutationsFor(QStringLiteral("c1")).empty());
}

TEST_F(ConversationStatusUpkeepTest, ATaskWithoutVisiblePromptsKeepsItsStatusAndAMissingTaskGivesNothing)
{
    addPrompts({{QStringLiteral("DONE"), 100, 150}});
    // A prompt marked for deletion no longer counts as visible, which leaves the task without
    // prompts although the row still exists.
    library.markPendingDelete(QStringLiteral("dialog"), QStringLiteral("d1"));
    const qint64 changesBefore = library.totalChanges();

    // The hidden prompt was DONE, but the task keeps its own OPEN, and that is what the call
    // returns.
    EXPECT_EQ(derive(), QStringLiteral("OPEN"));
    EXPECT_EQ(runToCompletion(service.refreshFromDialogs(QStringLiteral("missing"))), std::nullopt);
    EXPECT_EQ(library.totalChanges(), changesBefore);
    EXPECT_TRUE(library.mutationsFor(QStringLiteral("c1")).empty());
}

TEST_F(ConversationStatusUpkeepTest, ADirectStatusWritesOnlyWhenStatusOrCompletionDiffers)
{
    EXPECT_EQ(runToCompletion(service.setDirectStatus(QStringLiteral("c1"), QStringLiteral("DONE"), 1000)),
              QStringLiteral("DONE"));
    EXPECT_EQ(task().completedAt, 1000);
    EXPECT_EQ(task().updatedAt, 1000);
    library.markSynced(QStringLiteral("conversation"), QStringLiteral("c1"), 6);

    // Done again later: a new completion time is a change.
    EXPECT_EQ(runToCompletion(service.setDirectStatus(QStringLiteral("c1"), QStringLiteral("DONE"), 2000)),
              QStringLiteral("DONE"));
    EXPECT_EQ(task().completedAt, 2000);
    // Still one mutation, because the one from the first call was cleared by the sync mark above.
    EXPECT_EQ(library.mutationsFor(QStringLiteral("c1")).size(), 1u);

    EXPECT_EQ(runToCompletion(service.setDirectStatus(QStringLiteral("c1"), QStringLiteral("OPEN"), 3000)),
              QStringLiteral("OPEN"));
    // Leaving DONE clears the completion time.
    EXPECT_EQ(task().completedAt, std::nullopt);
    library.markSynced(QStringLiteral("conversation"), QStringLiteral("c1"), 7);

    const qint64 changesBefore = library.totalChanges();
    // Only the time differs from the stored row, so nothing is written, yet the status is returned
    // as for a success. No value is returned for a status that is not recognised, which includes
    // lower-case "done", or for a missing task.
    EXPECT_EQ(runToCompletion(service.setDirectStatus(QStringLiteral("c1"), QStringLiteral("OPEN"), 4000)),
              QStringLiteral("OPEN"));
    EXPECT_EQ(runToCompletion(service.setDirectStatus(QStringLiteral("c1"), QStringLiteral("done"), 4000)),
              std::nullopt);
    EXPECT_EQ(runToCompletion(service.setDirectStatus(QStringLiteral("missing"), QStringLiteral("OPEN"), 4000)),
              std::nullopt);
    EXPECT_EQ(library.totalChanges(), changesBefore);
    // Neither the repeated OPEN nor the refused calls at 4000 moved the update time from 3000.
    EXPECT_EQ(task().updatedAt, 3000);
}

TEST_F(ConversationStatusUpkeepTest, ALockedLibraryRollsTheDirectStatusBack)
{
    library.lockLibrary();
    // The refusal reaches the caller as an exception. Reading still works on the locked library,
    // and the row must show neither the new status nor its completion time.
    EXPECT_THROW(runToCompletion(service.setDirectStatus(QStringLiteral("c1"), QStringLiteral("DONE"), 1000)),
                 LocalLibraryWriteBlockedException);
    EXPECT_EQ(task().status, QStringLiteral("OPEN"));
    EXPECT_EQ(task().completedAt, std::nullopt);
}

} // namespace
} // namespace quillory
