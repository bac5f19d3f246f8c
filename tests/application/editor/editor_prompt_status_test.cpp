/*
 * Checks what changing the status of one prompt, or of all prompts in a task, does to the rows,
 * the task, the queued mutations and the editor's notifications. Prompts are inserted directly
 * and, where the mutations are inspected, marked as synced before the change. The status calls
 * then run to completion, and the task's status is expected to follow from its prompts. Signal
 * spies are created after the setup, so they count only what the tested calls emit.
 */
#include "editor_service_fixture.h"

#include "core/dialog_status.h"

#include <QSignalSpy>

#include <nlohmann/json.hpp>

namespace quillory::testing {
namespace {

using PromptStatusTest = EditorServiceTest;

// Parses into ordered_json because it keeps the keys in the order they were written; the plain
// json type would sort them, and the comparisons could no longer check the order. Malformed JSON
// throws and fails the test.
std::vector<std::string> changedKeys(const PendingMutation& mutation)
{
    const nlohmann::ordered_json fields = nlohmann::ordered_json::parse(mutation.changedFieldsJson.toStdString());
    std::vector<std::string> keys;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        keys.push_back(it.key());
    }
    return keys;
}

// Each time is stamped at the first change that calls for it and never cleared afterwards.
TEST_F(PromptStatusTest, StatusChangesStampTheirTimesOnceAndTheTaskFollows)
{
    // All times are offsets from the start of the test, and null means not stamped yet.
    struct Step {
        QString status;
        qint64 at;
        std::optional<qint64> completedAt;
        std::optional<qint64> reopenedAt;
    };
    // The steps build on one another, on the same prompt. Executing at 1000 stamps reopenedAt,
    // done at 2000 stamps completedAt, and open at 3000 moves neither, so they stay at 1000 and
    // 2000.
    const std::vector<Step> steps = {
        {DialogStatus::executing, 1000, std::nullopt, 1000},
        {DialogStatus::done, 2000, 2000, 1000},
        {DialogStatus::open, 3000, 2000, 1000},
    };
    const QString task = createTask();
    const QString stored = insertPrompt(task, QStringLiteral("text"));
    library_.markSynced(QStringLiteral("dialog"), stored);
    const qint64 start = clock().nowMs();

    for (const Step& step : steps) {
        SCOPED_TRACE(step.status.toStdString());
        clock().setNowMs(start + step.at);
        QSignalSpy notified(&editor(), &ConversationEditorService::changed);
        runToCompletion(editor().prompts().setDialogStatus(DialogId(stored), step.status));

        const std::optional<Dialog> row = prompt(stored);
        EXPECT_EQ(row->status, step.status);
        EXPECT_EQ(row->updatedAt, start + step.at);
        EXPECT_EQ(row->completedAt, step.completedAt ? std::optional<qint64>(start + *step.completedAt) : std::nullopt);
        EXPECT_EQ(row->reopenedAt, step.reopenedAt ? std::optional<qint64>(start + *step.reopenedAt) : std::nullopt);
        EXPECT_EQ(runToCompletion(repositories().conversations.getById(task))->status, step.status);
        EXPECT_EQ(notified.count(), 1);

        const std::vector<PendingMutation> sent = library_.mutationsFor(stored);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent.front().operation, PendingMutationOperation::update);
        // One prompt's status goes to the server with both times, stamped or not.
        EXPECT_EQ(changedKeys(sent.front()),
                  (std::vector<std::string>{"status", "updatedAt", "completedAt", "reopenedAt"}));
        // Treats the update as delivered, so the next step again starts from a prompt that is in
        // step with the server.
        library_.markSynced(QStringLiteral("dialog"), stored);
    }
}

TEST_F(PromptStatusTest, AStatusOutsideTheFiveOrTheCurrentOneChangesNothing)
{
    const QString task = createTask();
    const QString stored = insertPrompt(task, QStringLiteral("text"));
    const std::optional<Dialog> before = prompt(stored);
    // The lower-case "done" is refused, so a status must match exactly. The last entry is a valid
    // status, but the prompt already has it.
    for (const QString& status : {QStringLiteral("done"), QStringLiteral("CLOSED"), QString(), DialogStatus::open}) {
        SCOPED_TRACE(status.toStdString());
        QSignalSpy notified(&editor(), &ConversationEditorService::changed);
        // Moves the time on, so that a needless write would change updatedAt and break the
        // comparison of the whole row.
        clock().advance(1000);
        runToCompletion(editor().prompts().setDialogStatus(DialogId(stored), status));
        runToCompletion(editor().prompts().setDialogStatus(DialogId(QStringLiteral("missing")), DialogStatus::done));
        runToCompletion(
            editor().prompts().setAllDialogsStatus(ConversationId(QStringLiteral("missing")), DialogStatus::done));
        EXPECT_EQ(prompt(stored), before);
        EXPECT_TRUE(library_.mutationsFor(stored).empty());
        EXPECT_EQ(notified.count(), 0);
    }
}

// A task that comes back to work moves to the top of recent activity; one that is finished stays.
TEST_F(PromptStatusTest, OnlyATaskReturningToWorkMovesToTheTop)
{
    struct Case {
        const char* name;
        QString from;
        QString to;
        bool movesToTop;
    };
    const std::vector<Case> cases = {
        {"done to open", DialogStatus::done, DialogStatus::open, true},
        {"open to done", DialogStatus::open, DialogStatus::done, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString task = createTask();
        const QString stored = insertPrompt(task, QStringLiteral("text"), c.from);
        // No prompt changes here, but the call re-derives the task's status from them. Without it
        // the task might not start in the status the case names.
        runToCompletion(editor().prompts().setAllDialogsStatus(ConversationId(task), c.from));
        clock().advance(1000);
        const QString newer = createTask();
        // Puts the status change later than the creation of the newer task, so that a task moved
        // to the top gets a strictly greater activity time.
        clock().advance(1000);

        runToCompletion(editor().prompts().setDialogStatus(DialogId(stored), c.to));

        const qint64 taskActivity = runToCompletion(repositories().conversations.getById(task))->lastActivityAt;
        const qint64 newerActivity = runToCompletion(repositories().conversations.getById(newer))->lastActivityAt;
        EXPECT_EQ(taskActivity > newerActivity, c.movesToTop);
    }
}

// The open prompt is reloaded in place: the editor shows its new status without a notification.
TEST_F(PromptStatusTest, TheOpenPromptIsReloadedWithoutANotification)
{
    const QString task = createTask();
    const QString stored = insertPrompt(task, QStringLiteral("text"));
    runToCompletion(editor().selectConversation(ConversationId(task), DialogId(stored)));
    QSignalSpy notified(&editor(), &ConversationEditorService::changed);

    runToCompletion(editor().prompts().setDialogStatus(DialogId(stored), DialogStatus::done));

    // The reload must keep the prompt open for editing rather than fall back to a new draft.
    EXPECT_EQ(editor().session().context()->mode, EditorMode::editExistingDialog);
    EXPECT_EQ(notified.count(), 0);
}

TEST_F(PromptStatusTest, SettingAllPromptsChangesOnlyThoseWithAnotherStatus)
{
    const QString task = createTask();
    const QString open = insertPrompt(task, QStringLiteral("one"), DialogStatus::open, 1);
    const QString done = insertPrompt(task, QStringLiteral("two"), DialogStatus::done, 2);
    const QString executing = insertPrompt(task, QStringLiteral("three"), DialogStatus::executing, 3);
    for (const QString& id : {open, done, executing}) {
        library_.markSynced(QStringLiteral("dialog"), id);
    }
    const std::optional<Dialog> doneBefore = prompt(done);
    // Lets the later checks tell touched rows from untouched ones: the changed prompts carry the
    // new time, and the one already done must equal its earlier copy in full.
    clock().advance(5000);
    QSignalSpy notified(&editor(), &ConversationEditorService::changed);

    runToCompletion(editor().prompts().setAllDialogsStatus(ConversationId(task), DialogStatus::done));

    for (const QString& id : {open, executing}) {
        EXPECT_EQ(prompt(id)->status, DialogStatus::done);
        EXPECT_EQ(prompt(id)->completedAt, clock().nowMs());
        const std::vector<PendingMutation> sent = library_.mutationsFor(id);
        ASSERT_EQ(sent.size(), 1u);
        // Unlike a single status change, which sends both times even when one is null, this one
        // leaves reopenedAt out.
        EXPECT_EQ(changedKeys(sent.front()), (std::vector<std::string>{"status", "updatedAt", "completedAt"}));
    }
    EXPECT_EQ(prompt(done), doneBefore);
    EXPECT_TRUE(library_.mutationsFor(done).empty());
    EXPECT_EQ(runToCompletion(repositories().conversations.getById(task))->status, DialogStatus::done);
    // Two prompts and the task changed, but the whole call notifies once.
    EXPECT_EQ(notified.count(), 1);
}

// With nothing to change the editor still notifies when re-deriving the task changed its status.
TEST_F(PromptStatusTest, SettingAllToTheirOwnStatusNotifiesOnlyWhenTheTaskStatusChanged)
{
    for (const bool staleTaskStatus : {true, false}) {
        SCOPED_TRACE(staleTaskStatus ? "stale task status" : "current task status");
        const QString task = createTask();
        insertPrompt(task, QStringLiteral("one"), DialogStatus::done);
        // Inserting a finished prompt does not update its task, which leaves the task's status
        // stale. The extra call brings it up to date before the spy starts counting.
        if (!staleTaskStatus) {
            runToCompletion(editor().prompts().setAllDialogsStatus(ConversationId(task), DialogStatus::done));
        }
        QSignalSpy notified(&editor(), &ConversationEditorService::changed);

        runToCompletion(editor().prompts().setAllDialogsStatus(ConversationId(task), DialogStatus::done));

        EXPECT_EQ(runToCompletion(repositories().conversations.getById(task))->status, DialogStatus::done);
        EXPECT_EQ(notified.count(), staleTaskStatus ? 1 : 0);
    }
}

// Reloading the open prompt after its status changed must not swallow typing the autosave had
// not written yet: leaving the prompt right afterwards still finds the text stored.
TEST_F(PromptStatusTest, TypingNotYetAutosavedSurvivesAStatusChangeOfTheOpenPrompt)
{
    struct Case {
        const char* name;
        // Receives both the task and the prompt id, so that one loop can drive the two calls
        // although each needs a different one.
        std::function<QCoro::Task<>(ConversationEditorService&, const QString&, const QString&)> change;
    };
    const std::vector<Case> cases = {
        {"one prompt",
         [](ConversationEditorService& e, const QString&, const QString& id) {
             return e.prompts().setDialogStatus(DialogId(id), DialogStatus::executing);
         }},
        {"all prompts of the task",
         [](ConversationEditorService& e, const QString& task, const QString&) {
             return e.prompts().setAllDialogsStatus(ConversationId(task), DialogStatus::executing);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString task = createTask();
        const QString other = createTask();
        const QString stored = insertPrompt(task, QStringLiteral("draft"));
        runToCompletion(editor().openDialogForEditing(DialogId(stored)));
        // The clock is not advanced after this, so the added words exist only in the composer when
        // the status changes.
        type(QStringLiteral("draft, and more"));

        runToCompletion(c.change(editor(), task, stored));
        // Leaving the prompt writes what the composer holds. Had the reload put the stored "draft"
        // back, the longer text would be lost here.
        runToCompletion(editor().selectConversation(ConversationId(other)));
        // Lets remaining work finish first, so that a late write putting back older text would be
        // caught.
        settle();

        EXPECT_EQ(prompt(stored)->draftText, QStringLiteral("draft, and more"));
        // Writing the text must not bring back the status from before the change either.
        EXPECT_EQ(prompt(stored)->status, DialogStatus::executing);
    }
}

} // namespace
} // namespace quillory::testing
