/*
 * Checks the task operations behind editor().tasks(): creating, renaming, status, priority,
 * pinning, moving and deleting. A test arranges rows through the repositories, the editor or the
 * test library, runs an operation with runToCompletion, then compares the stored rows, the outbox
 * in pending_mutations, the session's selection and, in many tests, the changed notifications.
 * Several tests walk a table of cases inside one fixture, so rows, filter and clock carry over
 * from case to case. Sync marks and outbox statuses are therefore set after the rows exist and
 * before the operation under test.
 */
#include "editor_service_fixture.h"

#include "core/dialog_status.h"
#include "core/quillory_error.h"
#include "library_write_checks.h"

#include <QSignalSpy>

#include <nlohmann/json.hpp>

namespace quillory::testing {
namespace {

class ConversationOperationsTest : public EditorServiceTest {
protected:
    // Reads the stored row, not the session's copy. It is empty for an unknown id, but a task
    // whose delete is only recorded is still found, which the delete test uses to tell a hidden
    // task from a removed one.
    std::optional<Conversation> task(const QString& id)
    {
        return runToCompletion(repositories().conversations.getById(id));
    }

    // A project whose create still waits in the outbox; answers its id and that create's id.
    std::pair<QString, QString> unsentProject(const QString& name)
    {
        const QString id = runToCompletion(repositories().projects.createProject(name));
        // The id is read straight after the create, while that is the first mutation recorded for
        // the project. front() needs at least one mutation to be there.
        return {id, library_.mutationsFor(id).front().clientMutationId};
    }

    // Puts every mutation of the entity into the given state directly in the table, so a test can
    // arrange a create that is being sent or has failed without running a sync.
    void setMutationStatus(const QString& entityId, const QString& status)
    {
        library_.write<void>([entityId, status](WriteContext& context) {
            context.connection().execute(QStringLiteral("UPDATE pending_mutations SET status = ? WHERE entity_id = ?"),
                                         {status, entityId});
            // The UPDATE is plain SQL, so the changed table is reported to the write context by
            // hand.
            context.noteChange(QStringLiteral("pending_mutations"), TableChangeKind::update);
        });
    }

    // The id is the only bound value, so the statement must hold exactly one placeholder.
    qint64 count(const QString& sql, const QString& id) { return library_.scalar(sql, {id}); }

    // Rows left anywhere of the task and the given prompts, sync bookkeeping included.
    qint64 rowsLeft(const QString& conversationId, const QStringList& dialogIds)
    {
        // Counts cannot be negative, so the sum is 0 only when each table is empty of the task.
        // The search index is counted too, since text left there would outlive its prompt.
        qint64 rows =
            count(QStringLiteral("SELECT COUNT(*) FROM conversations WHERE id = ?"), conversationId) +
            count(QStringLiteral("SELECT COUNT(*) FROM dialogs WHERE conversation_id = ?"), conversationId) +
            count(QStringLiteral("SELECT COUNT(*) FROM dialog_fts WHERE conversation_id = ?"), conversationId);
        // Outbox and sync rows are keyed by entity, and the task has its own beside those of its
        // prompts, so its id joins the list.
        QStringList entityIds = dialogIds;
        entityIds << conversationId;
        for (const QString& id : entityIds) {
            rows += count(QStringLiteral("SELECT COUNT(*) FROM pending_mutations WHERE entity_id = ?"), id) +
                    count(QStringLiteral("SELECT COUNT(*) FROM entity_sync_meta WHERE entity_id = ?"), id);
        }
        return rows;
    }

    // A prompt written the way typing writes it: its create recorded by the checkpoint, unsent.
    QString typedPrompt(const QString& conversationId, const QString& text)
    {
        runToCompletion(editor().selectConversation(ConversationId(conversationId)));
        // The id belongs to the prompt open after the selection, so it is taken before the view is
        // reset below.
        const QString id = openDialogId();
        type(text);
        // The clock moves in two steps, first by the autosave delay and then by a further 2000 ms.
        // After both, the delete test expects exactly one recorded mutation for the prompt.
        advance(ConversationEditorService::kAutosaveDelayMs);
        advance(2000);
        runToCompletion(editor().resetSelectedConversationView());
        return id;
    }
};

// A filter counts only if its project exists and is not waiting for its delete; otherwise the task
// lands in project_no_project. The dependency follows the state of the project's create: queued or
// being sent, the task's create must name it; failed or confirmed, it names none, though the task
// still goes into the project.
TEST_F(ConversationOperationsTest, ANewTaskGoesToTheFilteredProjectBehindThatProjectsUnfinishedCreate)
{
    struct Arrangement {
        std::optional<QString> filter;
        // The mutation the task's create must wait for.
        std::optional<QString> dependency;
    };
    struct Case {
        const char* name;
        // Arranging is deferred to the loop, so a case's rows appear only when its turn comes and
        // the ids made on the way can be handed back as expectations.
        std::function<Arrangement()> arrange;
        bool inFilteredProject;
    };
    const std::vector<Case> cases = {
        {"no filter", [] { return Arrangement{}; }, false},
        {"removed project",
         [] {
             return Arrangement{QStringLiteral("gone"), {}};
         },
         false},
        {"project waiting for its delete",
         [this] {
             library_.insertProject(QStringLiteral("leaving"), QStringLiteral("Leaving"));
             library_.markPendingDelete(QStringLiteral("project"), QStringLiteral("leaving"));
             return Arrangement{QStringLiteral("leaving"), {}};
         },
         false},
        {"create queued",
         [this] {
             const auto [project, create] = unsentProject(QStringLiteral("Queued"));
             return Arrangement{project, create};
         },
         true},
        {"create being sent",
         [this] {
             const auto [project, create] = unsentProject(QStringLiteral("Sending"));
             setMutationStatus(project, QStringLiteral("processing"));
             return Arrangement{project, create};
         },
         true},
        {"create failed",
         [this] {
             const QString project = unsentProject(QStringLiteral("Failed")).first;
             // With status failed the dependency is expected to be empty, while the same project
             // under processing yields the create's id. Only the outbox status differs between the
             // two cases.
             setMutationStatus(project, QStringLiteral("failed"));
             return Arrangement{project, {}};
         },
         true},
        {"create confirmed by the server",
         [this] {
             const QString project = unsentProject(QStringLiteral("Confirmed")).first;
             library_.markSynced(QStringLiteral("project"), project);
             return Arrangement{project, {}};
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [filter, dependency] = c.arrange();
        // Set in every round, also to an empty value, so the filter of the case before never leaks
        // into this one.
        editor().session().setProjectFilter(filter);

        const QString id = runToCompletion(editor().tasks().createConversationWithoutSelection(5));

        const std::optional<Conversation> row = task(id);
        ASSERT_TRUE(row);
        // The filter is dereferenced only where inFilteredProject is true, and each of those cases
        // supplies one.
        EXPECT_EQ(row->projectId, c.inFilteredProject ? *filter : QStringLiteral("project_no_project"));
        EXPECT_EQ(row->priority, 5);
        EXPECT_EQ(row->status, DialogStatus::open);
        const std::vector<PendingMutation> recorded = library_.mutationsFor(id);
        // Must stop the test on a mismatch, because front() on an empty vector is undefined.
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(recorded.front().operation, PendingMutationOperation::create);
        EXPECT_EQ(recorded.front().dependencyMutationId, dependency);
        // No case selects anything, so this holds over the whole loop only if creating this way
        // leaves the selection alone.
        EXPECT_FALSE(editor().session().selectedConversationId());
    }
}

// The other way to create a task: it takes no priority here, and the row is expected to get 3. An
// earlier task is selected first, so that a changed selection can be told from one that never
// moved.
TEST_F(ConversationOperationsTest, CreatingSelectsTheNewTaskOnADraftSeededWithTheSnippetsForNewPrompts)
{
    runToCompletion(repositories().snippets.saveSnippet(QStringLiteral("Be brief."), std::nullopt, true, 1, QString()));
    const QString earlier = createTask();
    runToCompletion(editor().selectConversation(ConversationId(earlier)));
    // Attached after the first selection, so only notifications from the creation are counted. At
    // least one is required, and the exact number is left open.
    QSignalSpy notified(&editor(), &ConversationEditorService::changed);

    runToCompletion(editor().tasks().createConversation());

    const std::optional<QString> selected = editor().session().selectedConversationId();
    ASSERT_TRUE(selected);
    EXPECT_NE(*selected, earlier);
    EXPECT_EQ(task(*selected)->priority, 3);
    // The new task opens on a draft that is not stored yet. Its text is already seeded: the
    // snippet follows two line breaks.
    EXPECT_FALSE(editor().session().context()->isPersisted);
    EXPECT_EQ(editor().session().composer().text(), QStringLiteral("\n\nBe brief."));
    EXPECT_GE(notified.count(), 1);
}

// The steps share one task and run in order, so each starts from what the one before left. Text is
// trimmed on the way in: "  Launch  " is stored as "Launch" and " Bob \n" as "Bob". Reordering the
// pin steps would break them, since they go from unpinned to pinned and back.
TEST_F(ConversationOperationsTest, TheTasksOwnFieldsAreWrittenAsGiven)
{
    struct Step {
        const char* name;
        // Every step gets the task's id, but renaming the selected task ignores it and works on
        // the session's selection. That is why the task is selected before the loop.
        std::function<QCoro::Task<>(ConversationEditorService&, const QString&)> act;
        std::function<void(const Conversation&)> expect;
    };
    const std::vector<Step> steps = {
        {"rename",
         [](auto& e, const QString& id) {
             return e.tasks().renameConversation(ConversationId(id), QStringLiteral("  Launch  "));
         },
         [](const Conversation& row) { EXPECT_EQ(row.title, QStringLiteral("Launch")); }},
        {"rename the selected task",
         [](auto& e, const QString&) { return e.tasks().renameSelectedConversation(QStringLiteral("Selected")); },
         [](const Conversation& row) { EXPECT_EQ(row.title, QStringLiteral("Selected")); }},
        {"notes",
         [](auto& e, const QString& id) {
             return e.tasks().setConversationTaskNotes(ConversationId(id), QStringLiteral(" Bob \n"));
         },
         [](const Conversation& row) { EXPECT_EQ(row.taskNotes, QStringLiteral("Bob")); }},
        {"priority",
         [](auto& e, const QString& id) { return e.tasks().setConversationPriority(ConversationId(id), 5); },
         [](const Conversation& row) { EXPECT_EQ(row.priority, 5); }},
        {"priority out of range",
         [](auto& e, const QString& id) { return e.tasks().setConversationPriority(ConversationId(id), 9); },
         [](const Conversation& row) { EXPECT_EQ(row.priority, 5); }},
        {"unpin an unpinned task",
         [](auto& e, const QString& id) { return e.tasks().togglePinned(ConversationId(id)); },
         [](const Conversation& row) { EXPECT_FALSE(row.pinned); }},
        {"toggle pins",
         [](auto& e, const QString& id) { return e.tasks().togglePinnedForConversation(ConversationId(id)); },
         [](const Conversation& row) { EXPECT_TRUE(row.pinned); }},
        {"unpin a pinned task", [](auto& e, const QString& id) { return e.tasks().togglePinned(ConversationId(id)); },
         [](const Conversation& row) { EXPECT_FALSE(row.pinned); }},
    };
    const QString id = createTask();
    runToCompletion(editor().selectConversation(ConversationId(id)));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        runToCompletion(step.act(editor(), id));
        step.expect(*task(id));
    }
}

// A task coming back to work moves to the top of recent activity; finishing it or setting the
// status it has does not.
TEST_F(ConversationOperationsTest, ADirectStatusMovesOnlyATaskReturningToWorkToTheTop)
{
    struct Case {
        const char* name;
        QString from;
        QString to;
        bool movesToTop;
    };
    const std::vector<Case> cases = {
        {"done to executing", DialogStatus::done, DialogStatus::executing, true},
        {"open to done", DialogStatus::open, DialogStatus::done, false},
        {"open to open", DialogStatus::open, DialogStatus::open, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = createTask();
        runToCompletion(editor().tasks().setConversationStatus(ConversationId(id), c.from));
        // The test clock moves only when told to. Without this step and the one after the newer
        // task, the times could be equal and the strict comparison could not show a move.
        clock().advance(1000);
        const QString newer = createTask();
        clock().advance(1000);

        runToCompletion(editor().tasks().setConversationStatus(ConversationId(id), c.to));

        EXPECT_EQ(task(id)->status, c.to);
        EXPECT_EQ(task(id)->lastActivityAt > task(newer)->lastActivityAt, c.movesToTop);
    }
}

// Letting go takes both conditions: the moved task is the selected one and the caller did not ask
// to keep it. Only then are selection and context cleared, with a single notification; otherwise
// both stay and nothing is notified.
TEST_F(ConversationOperationsTest, MovingTheSelectedTaskLetsItGoUnlessAskedToKeepIt)
{
    struct Case {
        const char* name;
        bool movedTaskSelected;
        bool preserveActiveSelection;
        bool selectionKept;
    };
    const std::vector<Case> cases = {
        {"selected task", true, false, false},
        {"selected task kept", true, true, true},
        {"another task selected", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The target's own create is still in the outbox, so the recorded move has something to
        // wait for and its dependency can be checked.
        const auto [project, projectCreate] = unsentProject(QStringLiteral("Target"));
        const QString moved = createTask();
        // Takes the task's own create out of the picture, so that the move shows up as the one
        // recorded mutation, an update.
        library_.markSynced(QStringLiteral("conversation"), moved);
        const QString other = createTask();
        const QString selected = c.movedTaskSelected ? moved : other;
        runToCompletion(editor().selectConversation(ConversationId(selected)));
        QSignalSpy notified(&editor(), &ConversationEditorService::changed);

        runToCompletion(editor().tasks().moveConversationToProject(ConversationId(moved), ProjectId(project),
                                                                   c.preserveActiveSelection));

        EXPECT_EQ(task(moved)->projectId, project);
        const std::vector<PendingMutation> recorded = library_.mutationsFor(moved);
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(recorded.front().operation, PendingMutationOperation::update);
        EXPECT_EQ(recorded.front().dependencyMutationId, projectCreate);
        // The update has to name projectId among its changed fields, since that is how the move is
        // passed on from the outbox.
        EXPECT_TRUE(
            nlohmann::ordered_json::parse(recorded.front().changedFieldsJson.toStdString()).contains("projectId"));
        if (c.selectionKept) {
            EXPECT_EQ(editor().session().selectedConversationId(), selected);
            EXPECT_TRUE(editor().session().context());
            EXPECT_EQ(notified.count(), 0);
        } else {
            EXPECT_FALSE(editor().session().selectedConversationId());
            EXPECT_FALSE(editor().session().context());
            EXPECT_EQ(notified.count(), 1);
        }
    }
}

// Each of these calls finishes without an error and leaves no trace. Nothing is ever selected
// here, which is what leaves renameSelectedConversation without a target.
TEST_F(ConversationOperationsTest, WhatNamesNothingToChangeWritesNothing)
{
    const QString id = createTask();
    const QString project = unsentProject(QStringLiteral("Plan")).first;
    struct Case {
        const char* name;
        std::function<QCoro::Task<>()> act;
    };
    const std::vector<Case> cases = {
        {"status outside the five",
         [&] { return editor().tasks().setConversationStatus(ConversationId(id), QStringLiteral("done")); }},
        {"status of a missing task",
         [&] {
             return editor().tasks().setConversationStatus(ConversationId(QStringLiteral("missing")),
                                                           DialogStatus::done);
         }},
        {"move into its own project",
         [&] {
             return editor().tasks().moveConversationToProject(ConversationId(id),
                                                               ProjectId(QStringLiteral("project_no_project")));
         }},
        {"move a missing task",
         [&] {
             return editor().tasks().moveConversationToProject(ConversationId(QStringLiteral("missing")),
                                                               ProjectId(project));
         }},
        {"delete a missing task",
         [&] { return editor().tasks().deleteConversation(ConversationId(QStringLiteral("missing"))); }},
        {"rename without a selection",
         [&] { return editor().tasks().renameSelectedConversation(QStringLiteral("Title")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Snapshot and spy are renewed for each case, so a stray write or notification is reported
        // under the case that caused it.
        const LibraryWrites before = LibraryWrites::of(library_);
        QSignalSpy notified(&editor(), &ConversationEditorService::changed);

        runToCompletion(c.act());

        EXPECT_EQ(LibraryWrites::of(library_), before);
        EXPECT_EQ(notified.count(), 0);
    }
}

// A project deleted after a menu or a drag offered it: the move fails so that the caller can say
// so, and the task, its selection and the outbox stay as they were.
TEST_F(ConversationOperationsTest, MovingIntoAProjectThatIsGoneFailsAndChangesNothing)
{
    const QString id = createTask();
    runToCompletion(editor().selectConversation(ConversationId(id)));
    const LibraryWrites before = LibraryWrites::of(library_);
    QSignalSpy notified(&editor(), &ConversationEditorService::changed);

    EXPECT_THROW(runToCompletion(editor().tasks().moveConversationToProject(
                     ConversationId(id), ProjectId(QStringLiteral("deleted-meanwhile")), true)),
                 StateError);

    EXPECT_EQ(LibraryWrites::of(library_), before);
    EXPECT_EQ(task(id)->projectId, QStringLiteral("project_no_project"));
    EXPECT_EQ(editor().session().selectedConversationId(), id);
    EXPECT_EQ(notified.count(), 0);
}

// Nothing of a task that never reached the server is sent: it goes at once with everything kept
// of it. Anything the server holds makes the delete one of the task, recorded for the server.
TEST_F(ConversationOperationsTest, ADeletedTaskGoesAtOnceOnlyWhileTheServerHoldsNothingOfIt)
{
    struct Case {
        const char* name;
        bool serverKnowsTask;
        bool serverKnowsPrompt;
        bool removedAtOnce;
    };
    const std::vector<Case> cases = {
        {"nothing sent", false, false, true},
        {"one prompt on the server", false, true, false},
        {"task on the server", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = createTask();
        const QString typed = typedPrompt(id, QStringLiteral("typed"));
        const QString inserted = insertPrompt(id, QStringLiteral("inserted"), DialogStatus::open, 2);
        ASSERT_EQ(library_.mutationsFor(typed).size(), 1u);
        if (c.serverKnowsPrompt) {
            // The inserted prompt is marked, not the typed one, so the typed prompt keeps its
            // waiting create for the comparison after the delete.
            library_.markSynced(QStringLiteral("dialog"), inserted);
        }
        if (c.serverKnowsTask) {
            library_.markSynced(QStringLiteral("conversation"), id);
        }
        // Taken after the sync marks and just before the delete, so any difference found later
        // comes from the delete itself.
        const std::vector<PendingMutation> typedMutations = library_.mutationsFor(typed);
        clock().advance(1000);
        const qint64 deletedAt = clock().nowMs();

        runToCompletion(editor().tasks().deleteConversation(ConversationId(id)));

        // Holds for both outcomes, since a task waiting for its delete is passed over as well. It
        // also relies on earlier cases having deleted their tasks.
        EXPECT_FALSE(runToCompletion(repositories().conversations.latestConversation()).has_value());
        if (c.removedAtOnce) {
            EXPECT_EQ(rowsLeft(id, {typed, inserted}), 0);
            continue;
        }
        EXPECT_TRUE(task(id));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dialogs WHERE conversation_id = ?"), id), 2);
        expectRecordedDelete(library_, QStringLiteral("conversation"), id, deletedAt);
        // The prompts go with their task and get no records of their own.
        EXPECT_EQ(library_.mutationsFor(typed), typedMutations);
        EXPECT_TRUE(library_.mutationsFor(inserted).empty());
    }
}

// Tasks are inserted in the order remaining, hidden, elsewhere, deleted, each 1000 ms after the
// last. With deleted gone, elsewhere is the newest but lies outside p1, and hidden is newer than
// remaining but waits for its delete, so remaining is selected.
TEST_F(ConversationOperationsTest, DeletingTheSelectedTaskSelectsTheLatestTaskLeftInTheFilteredProject)
{
    library_.insertProject(QStringLiteral("p1"), QStringLiteral("Plan"));
    const auto taskIn = [this](const QString& id, const QString& projectId) {
        clock().advance(1000);
        library_.insertConversation(id, projectId);
        return id;
    };
    const QString remaining = taskIn(QStringLiteral("remaining"), QStringLiteral("p1"));
    const QString hidden = taskIn(QStringLiteral("hidden"), QStringLiteral("p1"));
    library_.markPendingDelete(QStringLiteral("conversation"), hidden);
    const QString elsewhere = taskIn(QStringLiteral("elsewhere"), QStringLiteral("project_no_project"));
    const QString deleted = taskIn(QStringLiteral("deleted"), QStringLiteral("p1"));
    editor().session().setProjectFilter(QStringLiteral("p1"));
    runToCompletion(editor().selectConversation(ConversationId(deleted)));
    // Leaves unsaved text in the composer, to show that it does not carry over to the task
    // selected next.
    type(QStringLiteral("never written"));

    runToCompletion(editor().tasks().deleteConversation(ConversationId(deleted)));

    EXPECT_EQ(editor().session().selectedConversationId(), remaining);
    EXPECT_EQ(editor().session().context()->conversationId, remaining);
    EXPECT_EQ(editor().session().composer().text(), QString());

    QSignalSpy notified(&editor(), &ConversationEditorService::changed);
    // Now p1 has no visible task left. The selection must become empty and not fall back to
    // elsewhere, which is still stored but outside the filter.
    runToCompletion(editor().tasks().deleteConversation(ConversationId(remaining)));

    EXPECT_FALSE(editor().session().selectedConversationId());
    EXPECT_FALSE(editor().session().context());
    EXPECT_EQ(notified.count(), 1);
    EXPECT_TRUE(task(elsewhere));
}

// A prompt of another task may be the one asked for at the last selection.
TEST_F(ConversationOperationsTest, DeletingTheTaskOfTheRequestedPromptClearsThatRequest)
{
    const QString selected = createTask();
    const QString deleted = createTask();
    const QString asked = insertPrompt(deleted, QStringLiteral("text"));
    runToCompletion(editor().selectConversation(ConversationId(selected), DialogId(asked)));
    QSignalSpy notified(&editor(), &ConversationEditorService::changed);

    runToCompletion(editor().tasks().deleteConversation(ConversationId(deleted)));

    EXPECT_EQ(editor().session().selectedConversationId(), selected);
    EXPECT_FALSE(editor().session().selectedDialogId());
    EXPECT_EQ(notified.count(), 1);
}

} // namespace
} // namespace quillory::testing
