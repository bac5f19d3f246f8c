/*
 * Exercises how the conversation editor carries text between the composer, the session context and
 * the database when the selection, the application's lifecycle or the service itself changes. A
 * typical test selects a conversation, types into the composer, moves the clock with advance and
 * then compares the stored prompt with what the composer held. Selection, flush and shutdown are
 * coroutines: a test either runs them to completion before looking at results, or keeps the
 * returned task so that two of them overlap. Lifecycle events hand back no task, so settle has to
 * let their work finish before the checks.
 */
#include "editor_service_fixture.h"

#include "core/utils/app_logger.h"

#include <QSignalSpy>

namespace quillory::testing {
namespace {

using SessionTest = EditorServiceTest;

// Whatever takes the composer away from a prompt writes its pending text at once, with the
// checkpoint and the index row, without waiting for the timers.
TEST_F(SessionTest, LeavingAPromptWritesItsPendingTextAtOnce)
{
    // The first two ways are calls on the editor itself, the other two arrive as lifecycle events.
    // Only the lifecycle ones are expected to wake sync as well.
    enum class Leave { switchTask, resetView, goInactive, getHidden };
    struct Case {
        const char* name;
        Leave leave;
        int expectedWakeUps;
    };
    const std::vector<Case> cases = {
        {"switching tasks", Leave::switchTask, 0},
        {"resetting the view", Leave::resetView, 0},
        {"going inactive", Leave::goInactive, 1},
        {"being hidden", Leave::getHidden, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the counter would otherwise carry a wake-up from one
        // case into the next.
        dispatcher_.wakeUps = 0;
        const QString task = createTask();
        const QString other = createTask();
        // A fresh prompt for each case keeps the outbox count further down about this case's
        // writes alone.
        const QString stored = insertPrompt(task, QStringLiteral("before"));
        runToCompletion(editor().selectConversation(ConversationId(task)));
        type(QStringLiteral("before and after"));
        // Other tests here find typed text in the row after 400 ms, so the first text has had time
        // to be saved. The second is only 100 ms old when the composer is taken away, so it
        // depends on the early write.
        advance(400);
        type(QStringLiteral("before and after, then more"));
        advance(100);

        switch (c.leave) {
        case Leave::switchTask:
            runToCompletion(editor().selectConversation(ConversationId(other)));
            break;
        case Leave::resetView:
            runToCompletion(editor().resetSelectedConversationView());
            break;
        case Leave::goInactive:
            lifecycle_.moveTo(AppLifecycleState::inactive);
            settle();
            break;
        case Leave::getHidden:
            lifecycle_.moveTo(AppLifecycleState::hidden);
            settle();
            break;
        }

        EXPECT_EQ(prompt(stored)->draftText, QStringLiteral("before and after, then more"));
        EXPECT_EQ(indexedBody(stored), QStringLiteral("before and after, then more"));
        // The prompt still has a single outbox record, although its text was changed twice after
        // it was inserted.
        EXPECT_EQ(library_.mutationsFor(stored).size(), 1u);
        EXPECT_EQ(dispatcher_.wakeUps, c.expectedWakeUps);
        // The early write must also retire the timers it overtook. One left running would fire
        // later for a prompt that may no longer be in the composer.
        EXPECT_EQ(timers_.activeCount(), 0);
    }
}

TEST_F(SessionTest, ReturningToTheForegroundOnlyWakesSync)
{
    const QString task = createTask();
    runToCompletion(editor().selectConversation(ConversationId(task)));
    type(QStringLiteral("typed"));

    // Resuming is not a moment at which text could be lost, so the typed text keeps waiting for
    // its autosave. The draft therefore has an id but no row yet, and the context still reports
    // unsaved changes.
    lifecycle_.moveTo(AppLifecycleState::resumed);
    settle();

    EXPECT_EQ(dispatcher_.wakeUps, 1);
    EXPECT_FALSE(prompt(openDialogId()).has_value());
    EXPECT_TRUE(editor().session().context()->hasUnsavedChanges);
}

TEST_F(SessionTest, AFailingLifecycleTaskIsLoggedOnceAndTheEditorGoesOn)
{
    QStringList logged;
    // The logger is one shared instance and the printer refers to a local list, so it has to be
    // taken out again before this test returns.
    AppLogger::instance().setConsolePrinter([&logged](const QString& line) { logged << line; });
    const QString task = createTask();
    runToCompletion(editor().selectConversation(ConversationId(task)));
    const QString draftId = openDialogId();
    type(QStringLiteral("before the failure"));
    // Set after the selection and the typing, so that the failure meets the lifecycle task and not
    // the preparation.
    dispatcher_.failing = true;

    lifecycle_.moveTo(AppLifecycleState::paused);
    settle();
    // Done ahead of the ASSERT below, which could leave the test early with the printer still
    // installed.
    AppLogger::instance().setConsolePrinter({});

    // The text reaches its row even though the lifecycle task as a whole fails.
    EXPECT_EQ(prompt(draftId)->draftText, QStringLiteral("before the failure"));
    const QStringList warnings = logged.filter(QStringLiteral("conversation editor lifecycle task failed"));
    ASSERT_EQ(warnings.size(), 1);
    // The single warning has to carry both the name of the operation and the cause, or the log
    // could not tell which boundary failed and why.
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("flush_editor_state_for_lifecycle_boundary")));
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("sync engine unavailable")));
    // Autosave must have survived the failure: 400 ms later the new text is in the same row.
    type(QStringLiteral("after the failure"));
    advance(400);
    EXPECT_EQ(prompt(draftId)->draftText, QStringLiteral("after the failure"));
}

TEST_F(SessionTest, LifecycleEventsAfterDisposeAreIgnored)
{
    const QString task = createTask();
    runToCompletion(editor().selectConversation(ConversationId(task)));
    type(QStringLiteral("typed"));
    // Unlike shutdown, dispose does not write what is pending, so the draft is still without a row
    // at the end.
    editor().dispose();

    lifecycle_.moveTo(AppLifecycleState::inactive);
    lifecycle_.moveTo(AppLifecycleState::resumed);
    // Far longer than the 400 ms in which typed text is saved elsewhere, so a timer or a lifecycle
    // subscription that outlived dispose would show up in the checks.
    advance(3000);

    EXPECT_EQ(dispatcher_.wakeUps, 0);
    EXPECT_FALSE(prompt(openDialogId()).has_value());
}

// Quitting right after a keystroke must lose nothing: the scope shuts the editor down before the
// database closes, and the next start finds the text, its outbox record and its index row.
TEST_F(SessionTest, QuittingAHundredMillisecondsAfterAKeystrokeLosesNothing)
{
    const QString task = createTask();
    runToCompletion(editor().selectConversation(ConversationId(task)));
    const QString draftId = openDialogId();
    type(QStringLiteral("written just before quitting"));
    advance(100);

    runToCompletion(editor().shutdown());
    EXPECT_TRUE(editor().isDisposed());
    const QString path = library_.database().path();
    // Closing before opening the same path again means the checks read what is in the file, not
    // anything held by the first database object.
    runToCompletion(library_.database().close());

    AppDatabase reopened(path, clock());
    const std::optional<Dialog> row = runToCompletion(reopened.read<std::optional<Dialog>>(
        [draftId](SqliteConnection& connection) { return DialogRepository::getById(connection, draftId); }));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->draftText, QStringLiteral("written just before quitting"));
    const auto count = [&](const QString& sql) {
        return runToCompletion(reopened.read<qint64>([sql, draftId](SqliteConnection& connection) {
            // COUNT(*) yields a row even when nothing matches, so the result can be dereferenced
            // without a check. The draft's id fills the one placeholder in the SQL.
            return std::get<qint64>(*connection.queryScalar(sql, {draftId}));
        }));
    };
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM pending_mutations WHERE entity_id = ?")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dialog_fts WHERE dialog_id = ?")), 1);
    runToCompletion(reopened.close());
}

TEST_F(SessionTest, ShutdownAfterTheDatabaseWasClosedOnlyDisposes)
{
    const QString task = createTask();
    runToCompletion(editor().selectConversation(ConversationId(task)));
    type(QStringLiteral("typed after the library was replaced"));
    runToCompletion(library_.database().close());

    // The pending text has nowhere to go, yet shutdown must finish without an exception, since
    // runToCompletion would pass it on and fail the test.
    runToCompletion(editor().shutdown());

    EXPECT_TRUE(editor().isDisposed());
    EXPECT_EQ(timers_.activeCount(), 0);
}

// A pass started for one prompt must not write its outcome into the context of the prompt that
// was opened while it ran.
TEST_F(SessionTest, APassThatFinishesAfterTheSelectionMovedLeavesTheNewContextAlone)
{
    const QString first = createTask();
    const QString second = createTask();
    const QString stored = insertPrompt(first, QStringLiteral("one"));
    runToCompletion(editor().selectConversation(ConversationId(first)));

    // The selection starts (nothing is pending, so it goes straight to its reads), then the
    // user types into the prompt still shown and a flush writes it behind those reads.
    QCoro::Task<> select = editor().selectConversation(ConversationId(second));
    type(QStringLiteral("one more"));
    QCoro::Task<> flush = editor().autosave().flush();
    // Both tasks run to their end before the checks, so the flush has had its chance to report
    // into a context that already belongs to the second task.
    runToCompletion(std::move(select));
    runToCompletion(std::move(flush));

    EXPECT_EQ(prompt(stored)->draftText, QStringLiteral("one more"));
    const EditorContext& context = editor().session().context().value();
    EXPECT_EQ(context.conversationId, second);
    EXPECT_NE(context.dialogId, stored);
    // The second task has no prompt, so its context is an unsaved new draft. A true value here
    // would mean the write of the first prompt had been booked on the wrong one.
    EXPECT_FALSE(context.isPersisted);
    EXPECT_FALSE(context.hasUnsavedChanges);
    EXPECT_EQ(editor().session().composer().text(), QString());
}

TEST_F(SessionTest, FlushCalledWhileAPassRunsWaitsForTheLatestText)
{
    const QString task = createTask();
    const QString stored = insertPrompt(task, QStringLiteral("one"));
    runToCompletion(editor().selectConversation(ConversationId(task)));

    type(QStringLiteral("one two"));
    // Started but not awaited, so the text changes while this pass is still under way with "one
    // two".
    QCoro::Task<> running = editor().autosave().flush();
    type(QStringLiteral("one two three"));
    runToCompletion(editor().autosave().flush());

    EXPECT_EQ(prompt(stored)->draftText, QStringLiteral("one two three"));
    // Finished only after the check, which therefore rests on the second flush alone. That call
    // must not return while the row holds the older text.
    runToCompletion(std::move(running));
}

TEST_F(SessionTest, EachPromptKeepsItsOwnUndoHistoryAcrossSelections)
{
    const QString first = createTask();
    const QString second = createTask();
    const QString stored = insertPrompt(first, QStringLiteral("base"));
    insertPrompt(second, QStringLiteral("other"));
    runToCompletion(editor().selectConversation(ConversationId(first)));

    type(QStringLiteral("base one"));
    // Longer than the half second in which edits join one undo group, so "base one" and "base one
    // two" can be undone separately.
    advance(600);
    // The caret sits at 4, not at the end of the 12 characters, so a restore that merely put it at
    // the end would be noticed.
    editor().session().composer().setValue(TextEditingValue::withCaret(QStringLiteral("base one two"), 4));
    advance(400);
    runToCompletion(editor().selectConversation(ConversationId(second)));
    type(QStringLiteral("other edit"));
    runToCompletion(editor().selectConversation(ConversationId(first)));

    // The composer shows what was last held for the prompt, caret included.
    EXPECT_EQ(editor().session().composer().value(), TextEditingValue::withCaret(QStringLiteral("base one two"), 4));
    // The first undo after coming back takes off " two", not the edit made in the other prompt.
    // The second takes off " one", and the redo brings that back.
    editor().session().undoComposer();
    EXPECT_EQ(editor().session().composer().text(), QStringLiteral("base one"));
    editor().session().undoComposer();
    EXPECT_EQ(editor().session().composer().text(), QStringLiteral("base"));
    editor().session().redoComposer();
    EXPECT_EQ(editor().session().composer().text(), QStringLiteral("base one"));
    advance(400);
    // Text reached through undo and redo is saved like typed text, so the row ends at "base one"
    // and not at the longer text it held before.
    EXPECT_EQ(prompt(stored)->draftText, QStringLiteral("base one"));
}

TEST_F(SessionTest, TheFirstBurstIntoAFreshDraftCannotBeUndone)
{
    const QString task = createTask();
    runToCompletion(editor().selectConversation(ConversationId(task)));

    type(QStringLiteral("abc"));
    editor().session().undoComposer();
    EXPECT_EQ(editor().session().composer().text(), QStringLiteral("abc"));

    // The pause puts " def" into a group of its own. The first undo removes it, and the second
    // finds only the protected burst and leaves "abc" in place.
    advance(600);
    type(QStringLiteral("abc def"));
    editor().session().undoComposer();
    EXPECT_EQ(editor().session().composer().text(), QStringLiteral("abc"));
    editor().session().undoComposer();
    EXPECT_EQ(editor().session().composer().text(), QStringLiteral("abc"));
}

TEST_F(SessionTest, SelectingFallsBackToTheLatestOpenPromptOrANewDraft)
{
    const QString task = createTask();
    const QString done = insertPrompt(task, QStringLiteral("done"), QStringLiteral("DONE"), 1);
    QSignalSpy notified(&editor(), &ConversationEditorService::changed);

    const QString missing = QStringLiteral("no-such-prompt");
    runToCompletion(editor().selectConversation(ConversationId(task), DialogId(missing)));
    // The requested id is kept as the selection although no such prompt exists, while the composer
    // works on a new draft with an id of its own. The DONE prompt is not taken as a substitute.
    EXPECT_EQ(editor().session().selectedDialogId(), missing);
    EXPECT_NE(openDialogId(), done);
    EXPECT_FALSE(editor().session().context()->isPersisted);
    EXPECT_EQ(notified.count(), 1);

    const QString open = insertPrompt(task, QStringLiteral("open"), QStringLiteral("OPEN"), 2);
    runToCompletion(editor().selectConversation(ConversationId(task)));
    EXPECT_EQ(openDialogId(), open);
    // A prompt that already has a row but is still OPEN is edited as a draft. Of the two prompts,
    // only the DONE one gives the mode for existing dialogs.
    EXPECT_EQ(editor().session().context()->mode, EditorMode::newDraft);
    EXPECT_EQ(editor().session().composer().value(), TextEditingValue::withCaret(QStringLiteral("open"), 4));

    runToCompletion(editor().selectConversation(ConversationId(task), DialogId(done)));
    EXPECT_EQ(editor().session().context()->mode, EditorMode::editExistingDialog);
    EXPECT_EQ(editor().session().context()->originalVersionNumber, std::nullopt);
}

TEST_F(SessionTest, InitializeSelectsTheLatestTaskAndForgetsAVanishedProjectFilter)
{
    runToCompletion(editor().initialize());
    EXPECT_TRUE(editor().isInitialized());
    EXPECT_FALSE(editor().session().selectedConversationId().has_value());

    const QString task = createTask();
    // The first initialize met a library without tasks. The editor is started again so that
    // initialize runs with one present.
    startEditor(kPushAddress);
    // No project with this id was created here, so the filter has to go and the task still has to
    // be selected.
    editor().session().setProjectFilter(QStringLiteral("deleted-project"));
    runToCompletion(editor().initialize());
    EXPECT_FALSE(editor().session().projectFilter().has_value());
    EXPECT_EQ(editor().session().selectedConversationId(), task);
    EXPECT_FALSE(editor().isInitializing());
}

TEST_F(SessionTest, SelectingARangeClampsBothEnds)
{
    const QString task = createTask();
    insertPrompt(task, QStringLiteral("0123456789"));
    runToCompletion(editor().selectConversation(ConversationId(task)));

    // In a text of 10 characters, 50 becomes 10 and -3 becomes 0. The ends are not swapped, so the
    // selection keeps running backwards from base to extent.
    editor().session().selectComposerTextRange({50, -3});

    EXPECT_EQ(editor().session().composer().selection().baseOffset, 10);
    EXPECT_EQ(editor().session().composer().selection().extentOffset, 0);
}

} // namespace
} // namespace quillory::testing
