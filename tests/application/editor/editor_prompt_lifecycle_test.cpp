/*
 * Drives the editor service through saving versions, starting and deleting prompts and inserting
 * snippets, then checks what each step left behind. A case opens or selects a prompt, types into
 * the composer, runs the asynchronous call to completion and moves the test clock by hand where
 * timing matters. Results are read from several places that have to agree: the prompt row, the
 * version table, the mutations queued for the server, the search index and the open editor
 * session. The timing cases rely on typed text passing through two stages, an autosave that writes
 * the row and a later checkpoint that records the mutation.
 */
#include "editor_service_fixture.h"

#include "core/dialog_status.h"

#include <QSignalSpy>

namespace quillory::testing {
namespace {

class PromptLifecycleTest : public EditorServiceTest {
protected:
    // The repository's result is dereferenced unchecked, so call this only with content that it
    // stores. The title is the same for every snippet, so tests have to tell snippets apart by the
    // returned id.
    QString saveSnippet(const QString& content, bool includeInNewPrompts = false,
                        std::optional<qint64> includeOrder = std::nullopt)
    {
        return *runToCompletion(repositories().snippets.saveSnippet(content, std::nullopt, includeInNewPrompts,
                                                                    includeOrder, QStringLiteral("title")));
    }
};

// --- Versions ---

TEST_F(PromptLifecycleTest, SavingAVersionWritesOnlyWhenTheComparableTextChanged)
{
    const QString task = createTask();
    const QString stored = insertPrompt(task, QStringLiteral("first  draft"));
    library_.markSynced(QStringLiteral("dialog"), stored);
    runToCompletion(editor().openDialogForEditing(DialogId(stored)));
    // Taken before the first save; the createdAt check below holds because the clock is not
    // advanced until all saves are done.
    const qint64 saveTime = clock().nowMs();

    runToCompletion(editor().promptLifecycle().saveVersion());
    // Differs from the stored text in whitespace alone. Trimmed and with runs of blanks collapsed,
    // both "first  draft" and " first draft \n" become "first draft", so the second save must add
    // no row.
    type(QStringLiteral(" first draft \n"));
    runToCompletion(editor().promptLifecycle().saveVersion());

    ASSERT_EQ(library_.scalar(QStringLiteral("SELECT COUNT(*) FROM dialog_versions WHERE dialog_id = ?"), {stored}), 1);
    const std::optional<DialogVersion> first = runToCompletion(repositories().versions.latestVersion(stored));
    EXPECT_EQ(first->versionNumber, 1);
    EXPECT_EQ(first->basedOnVersionNumber, std::nullopt);
    EXPECT_EQ(first->reason, QStringLiteral("MANUAL_SAVE_VERSION"));
    // The version keeps the exact text of the first save, double space included, while contentHash
    // holds the normalised text itself, which is what later saves are compared with.
    EXPECT_EQ(first->content, QStringLiteral("first  draft"));
    EXPECT_EQ(first->contentHash, QStringLiteral("first draft"));
    EXPECT_EQ(first->createdAt, saveTime);
    EXPECT_EQ(prompt(stored)->currentVersionNumber, 1);

    type(QStringLiteral("second draft"));
    runToCompletion(editor().promptLifecycle().saveVersion());
    const std::optional<DialogVersion> second = runToCompletion(repositories().versions.latestVersion(stored));
    EXPECT_EQ(second->versionNumber, 2);
    EXPECT_EQ(second->basedOnVersionNumber, 1);
    EXPECT_EQ(prompt(stored)->draftText, QStringLiteral("second draft"));
    EXPECT_EQ(prompt(stored)->currentVersionNumber, 2);
    EXPECT_EQ(indexedBody(stored), QStringLiteral("second draft"));
    // The open context has to move to the new version together with the row, and its unsaved flag
    // has to clear, or the session would disagree with what was just stored.
    EXPECT_EQ(editor().session().context()->originalVersionNumber, 2);
    EXPECT_FALSE(editor().session().context()->hasUnsavedChanges);

    // Neither the saves nor their draft writes go to the server, now or at the next checkpoint.
    advance(2000);
    EXPECT_TRUE(library_.mutationsFor(stored).empty());
}

TEST_F(PromptLifecycleTest, AnEmptyDraftWithoutAttachmentsSavesNothing)
{
    const QString task = createTask();
    runToCompletion(editor().selectConversation(ConversationId(task)));
    QSignalSpy notified(&editor(), &ConversationEditorService::changed);

    runToCompletion(editor().promptLifecycle().saveVersion());

    // Selecting a task opens a draft that has an id but no row yet. The refused save must not
    // create that row as a side effect.
    EXPECT_FALSE(prompt(openDialogId()).has_value());
    EXPECT_EQ(library_.scalar(QStringLiteral("SELECT COUNT(*) FROM dialog_versions")), 0);
    EXPECT_EQ(notified.count(), 0);
}

TEST_F(PromptLifecycleTest, AnEmptyPromptWithAnAttachmentGetsAnEmptyFirstVersion)
{
    const QString task = createTask();
    const QString stored = insertPrompt(task, QString());
    // The attachment is what makes this prompt worth a version: its text is as empty as in the
    // test above, where nothing is saved.
    library_.insertAttachment(QStringLiteral("a1"), stored, QStringLiteral("shot.png"));
    runToCompletion(editor().openDialogForEditing(DialogId(stored)));

    runToCompletion(editor().promptLifecycle().saveVersion());

    const std::optional<DialogVersion> version = runToCompletion(repositories().versions.latestVersion(stored));
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(version->versionNumber, 1);
    // QString() compares equal to an empty string, so this accepts null as well as empty content.
    EXPECT_EQ(version->content, QString());
}

// A version saved before the new prompt's create was recorded must not lose that create: the
// server would never get the prompt, and each later change would be refused for want of a base.
TEST_F(PromptLifecycleTest, SavingSoonAfterCreationStillRecordsTheCreate)
{
    struct Case {
        const char* name;
        qint64 waitBeforeSaving;
    };
    const std::vector<Case> cases = {
        {"row written by the autosave, checkpoint pending", 400},
        {"row written by the save itself", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString task = createTask();
        runToCompletion(editor().selectConversation(ConversationId(task)));
        const QString draft = openDialogId();
        type(QStringLiteral("brand new prompt"));
        // Decides who writes the row. After 400 ms the autosave has done it and the checkpoint is
        // still to come; with 0 ms the text is only in the composer and the save has to write it.
        advance(c.waitBeforeSaving);

        runToCompletion(editor().promptLifecycle().saveVersion());
        // Runs past the checkpoint, so that a second create or a stray update would show up in the
        // count below.
        advance(2000);

        const std::vector<PendingMutation> recorded = library_.mutationsFor(draft);
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(recorded.front().operation, PendingMutationOperation::create);
        EXPECT_EQ(prompt(draft)->currentVersionNumber, 1);
    }
}

// A prompt whose row was made by a tag or an attachment rather than by typing gets no checkpoint
// of its own; a version saved before the first one must still leave its create recorded, or every
// later edit is an update the server refuses for want of a base.
TEST_F(PromptLifecycleTest, APromptStoredByATagOrAnAttachmentKeepsItsCreateAcrossAVersion)
{
    struct Case {
        const char* name;
        // Takes no id because both variants act on whichever prompt is open, so it must run after
        // the loop has selected the new task.
        std::function<void()> storeAndSave;
    };
    const std::vector<Case> cases = {
        {"attached file, then a version",
         [this] {
             AttachmentImportSource source;
             source.fileName = QStringLiteral("note.txt");
             source.bytes = QByteArrayLiteral("attached");
             runToCompletion(editor().attachments().attachSources({source}));
             runToCompletion(editor().promptLifecycle().saveVersion());
         }},
        {"tag, typing, then a version within the autosave delay",
         [this] {
             runToCompletion(editor().prompts().replaceCurrentTags({QStringLiteral("idea")}));
             type(QStringLiteral("tagged first"));
             // Shorter than the 400 ms allowed elsewhere for the autosave, so the typed text is
             // still pending when the version is saved.
             advance(100);
             runToCompletion(editor().promptLifecycle().saveVersion());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString task = createTask();
        runToCompletion(editor().selectConversation(ConversationId(task)));
        const QString draft = openDialogId();

        c.storeAndSave();
        ASSERT_EQ(prompt(draft)->currentVersionNumber, 1);
        type(QStringLiteral("edited after the version"));
        // The first step lets the autosave write the edit, the second carries on to the checkpoint
        // that records it.
        advance(400);
        advance(2000);

        const std::vector<PendingMutation> recorded = library_.mutationsFor(draft);
        ASSERT_FALSE(recorded.empty());
        EXPECT_EQ(recorded.front().operation, PendingMutationOperation::create);
        // The number of mutations is left open; what matters is that the create comes first and no
        // update stands beside it.
        for (const PendingMutation& mutation : recorded) {
            EXPECT_NE(mutation.operation, PendingMutationOperation::update)
                << "an update recorded while the create has not reached the server has no base";
        }
    }
}

// --- New prompt ---

TEST_F(PromptLifecycleTest, ANewPromptWritesThePendingTextAndOpensAnEmptyDraft)
{
    const QString task = createTask();
    runToCompletion(editor().selectConversation(ConversationId(task)));
    const QString first = openDialogId();
    type(QStringLiteral("kept"));

    // The clock has not moved since typing, so the text can reach the row and the index only if
    // starting a new prompt writes it first.
    runToCompletion(editor().promptLifecycle().startNewDialogInSelectedConversation());
    EXPECT_EQ(prompt(first)->draftText, QStringLiteral("kept"));
    EXPECT_EQ(indexedBody(first), QStringLiteral("kept"));
    const QString abandoned = openDialogId();
    EXPECT_NE(abandoned, first);
    EXPECT_EQ(editor().session().composer().text(), QString());
    // The new draft has an id of its own but stays without a row until something is stored in it.
    EXPECT_FALSE(editor().session().context()->isPersisted);

    // A draft left before anything was typed leaves no undo history: reopening the same id (as a
    // second new prompt cannot) would otherwise find one. The next draft is a fresh one again.
    runToCompletion(editor().promptLifecycle().startNewDialogInSelectedConversation());
    EXPECT_NE(openDialogId(), abandoned);
    EXPECT_FALSE(prompt(abandoned).has_value());
    type(QStringLiteral("x"));
    // Undo finds nothing to step back to, so the typed text stays; neither an empty composer nor
    // the earlier prompt's "kept" may come back.
    editor().session().undoComposer();
    EXPECT_EQ(editor().session().composer().text(), QStringLiteral("x"));
}

TEST_F(PromptLifecycleTest, ANewPromptWithoutASelectedTaskDoesNothing)
{
    QSignalSpy notified(&editor(), &ConversationEditorService::changed);
    runToCompletion(editor().promptLifecycle().startNewDialogInSelectedConversation());
    // Without a selected task there is nothing to attach a draft to, so no context may appear and
    // no notification may go out.
    EXPECT_FALSE(editor().session().context().has_value());
    EXPECT_EQ(notified.count(), 0);
}

// --- Delete ---

TEST_F(PromptLifecycleTest, DeletingANeverSentPromptRemovesEveryTraceOfIt)
{
    const QString task = createTask();
    runToCompletion(editor().selectConversation(ConversationId(task)));
    const QString draft = openDialogId();
    type(QStringLiteral("short lived"));
    advance(400);
    advance(2000);
    // Proves that a create was queued, so the empty list after the delete means it was withdrawn.
    // It has never been tried, so the prompt can vanish without telling the server.
    ASSERT_EQ(library_.mutationsFor(draft).size(), 1u);

    runToCompletion(editor().promptLifecycle().deleteDialog(DialogId(draft)));

    EXPECT_FALSE(prompt(draft).has_value());
    EXPECT_TRUE(library_.mutationsFor(draft).empty());
    EXPECT_EQ(library_.scalar(QStringLiteral("SELECT COUNT(*) FROM entity_sync_meta WHERE entity_id = ?"), {draft}), 0);
    EXPECT_EQ(indexedBody(draft), std::nullopt);
    // The task stays selected, on a fresh draft.
    EXPECT_EQ(editor().session().selectedConversationId(), task);
    EXPECT_NE(openDialogId(), draft);
}

TEST_F(PromptLifecycleTest, DeletingAPromptTheServerKnowsRecordsTheDeleteAndHidesIt)
{
    const QString task = createTask();
    const QString known = insertPrompt(task, QStringLiteral("on the server"), DialogStatus::executing, 1);
    const QString other = insertPrompt(task, QStringLiteral("stays"), DialogStatus::done, 2);
    library_.markSynced(QStringLiteral("dialog"), known);
    // Puts the prompt into the index first, so that its absence at the end is the work of the
    // delete.
    runToCompletion(repositories().search.syncDialogIndex(known));
    runToCompletion(editor().openDialogForEditing(DialogId(other)));
    // Separates the time of the delete from the time of insertion, so deletedAt below can match
    // only the moment of deletion.
    clock().advance(5000);

    runToCompletion(editor().promptLifecycle().deleteDialog(DialogId(known)));

    // The row has to survive, flagged by pending_delete, while the delete waits in the queue;
    // lists and search leave it out in the meantime.
    ASSERT_TRUE(prompt(known).has_value());
    const std::vector<PendingMutation> recorded = library_.mutationsFor(known);
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded.front().operation, PendingMutationOperation::deleteEntity);
    EXPECT_EQ(recorded.front().changedFieldsJson, QStringLiteral("{\"deletedAt\":%1}").arg(clock().nowMs()));
    EXPECT_EQ(
        library_.scalar(QStringLiteral("SELECT pending_delete FROM entity_sync_meta WHERE entity_id = ?"), {known}), 1);
    EXPECT_EQ(indexedBody(known), std::nullopt);
    const std::vector<Dialog> visible = runToCompletion(repositories().dialogs.listVisibleDialogsForConversation(task));
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible.front().id, other);
    // The task's status follows the prompts it still shows.
    EXPECT_EQ(runToCompletion(repositories().conversations.getById(task))->status, DialogStatus::done);
    // Deleting a prompt that is not open leaves the editor on the one that is.
    EXPECT_EQ(openDialogId(), other);
}

// A create already tried once may have reached the server: the prompt is not removed, and its
// delete must leave it hidden rather than merely dropping the create.
TEST_F(PromptLifecycleTest, DeletingAPromptWhoseCreateWasAlreadyTriedHidesIt)
{
    const QString task = createTask();
    runToCompletion(editor().selectConversation(ConversationId(task)));
    const QString draft = openDialogId();
    type(QStringLiteral("sent once"));
    advance(400);
    advance(2000);
    // Rewrites the queued create directly, as if one attempt had been made and a retry planned.
    // This is the sole difference from the never-sent case, and it turns removal into hiding.
    library_.write<void>([draft](WriteContext& context) {
        context.connection().execute(
            QStringLiteral("UPDATE pending_mutations SET status = 'retryScheduled', attempt_count = 1 "
                           "WHERE entity_id = ?"),
            {draft});
    });

    runToCompletion(editor().promptLifecycle().deleteDialog(DialogId(draft)));

    ASSERT_TRUE(prompt(draft).has_value());
    EXPECT_EQ(
        library_.scalar(QStringLiteral("SELECT pending_delete FROM entity_sync_meta WHERE entity_id = ?"), {draft}), 1);
    EXPECT_TRUE(runToCompletion(repositories().dialogs.listVisibleDialogsForConversation(task)).empty());
    EXPECT_EQ(indexedBody(draft), std::nullopt);
}

// --- Snippets ---

TEST_F(PromptLifecycleTest, AnInsertedSnippetFollowsTheTextAfterABlankLineAsItsOwnUndoStep)
{
    struct Case {
        const char* name;
        QString before;
        QString after;
    };
    // The blank line is added only after text that is not blank: "Fix the bug" gains "\n\n" before
    // the snippet, while two spaces are kept as they are and the snippet follows at once.
    const std::vector<Case> cases = {
        {"after text", QStringLiteral("Fix the bug"), QStringLiteral("Fix the bug\n\nRun the tests.")},
        {"after blanks only", QStringLiteral("  "), QStringLiteral("  Run the tests.")},
        {"into an empty composer", QString(), QStringLiteral("Run the tests.")},
    };
    const QString snippet = saveSnippet(QStringLiteral("Run the tests."));
    const QString task = createTask();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runToCompletion(editor().openDialogForEditing(DialogId(insertPrompt(task, c.before))));

        runToCompletion(editor().prompts().insertSnippet(snippet));

        EXPECT_EQ(editor().session().composer().text(), c.after);
        // The cursor must end up behind the inserted text, so that typing continues after the
        // snippet.
        EXPECT_EQ(editor().session().composer().value().selection.baseOffset, c.after.size());
        // One undo must take back the separator and the snippet together and leave the earlier
        // text exactly as it was, blanks included.
        editor().session().undoComposer();
        EXPECT_EQ(editor().session().composer().text(), c.before);
    }
    // Each of the three insertions counts as a use, and undoing them does not lower the count.
    EXPECT_EQ(runToCompletion(repositories().snippets.getById(snippet))->usageCount, qint64(cases.size()));

    const QString unchanged = editor().session().composer().text();
    // An unknown id must leave the composer as it is, without even adding a separator.
    runToCompletion(editor().prompts().insertSnippet(QStringLiteral("missing")));
    EXPECT_EQ(editor().session().composer().text(), unchanged);
}

TEST_F(PromptLifecycleTest, TheInitialSnippetFlagIsReportedOnlyWhenItChanges)
{
    // Declared before the watch handle, so it is destroyed after it and the callback's reference
    // stays valid for as long as the handle lives.
    std::vector<bool> reported;
    const auto watch =
        editor().prompts().watchHasInitialSnippets([&reported](bool hasAny) { reported.push_back(hasAny); });
    // Settling here lets the initial false arrive before the first snippet exists. Settling after
    // each later write gives every change its own chance to be reported, so a repeated true would
    // be seen.
    library_.settle();
    const QString blank = saveSnippet(QStringLiteral(" "), true, 1);
    library_.settle();
    saveSnippet(QStringLiteral("more"), true, 2);
    library_.settle();
    saveSnippet(QStringLiteral("not seeded"));
    library_.settle();
    // "more" is still flagged for new prompts, so the answer stays true and nothing further is
    // reported.
    runToCompletion(repositories().snippets.deleteSnippet(blank));
    library_.settle();

    // A blank snippet counts, although a seed leaves it out.
    EXPECT_EQ(reported, (std::vector<bool>{false, true}));
}

} // namespace
} // namespace quillory::testing
