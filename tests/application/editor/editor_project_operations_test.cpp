/*
 * Checks renaming and deleting projects through editor().projects(). Both operations answer with
 * an optional result that is empty when nothing was changed, and the tests compare that answer
 * with the stored rows, the outbox and the session. Deleting also reaches into the editor: an open
 * prompt in the project is written first and the selection is then dropped, while a selection
 * elsewhere is left alone. Cases in a table share one fixture, so they either rebuild their
 * project or make a new one.
 */
#include "editor_service_fixture.h"

#include "library_write_checks.h"

#include <QSignalSpy>

namespace quillory::testing {
namespace {

class ProjectOperationsTest : public EditorServiceTest {
protected:
    // Also finds a project whose delete is only recorded, although listProjects() leaves that one
    // out.
    std::optional<Project> project(const QString& id) { return runToCompletion(repositories().projects.getById(id)); }

    // A project and a task in it made the way the editor makes them, each create waiting in the
    // outbox (the task's behind the project's).
    std::pair<QString, QString> unsentProjectWithTask()
    {
        const QString projectId = runToCompletion(repositories().projects.createProject(QStringLiteral("Plan")));
        // The filter is the only way to tell the task creation which project to use, as the call
        // takes nothing but a priority. It is cleared again so that later steps start without a
        // filter.
        editor().session().setProjectFilter(projectId);
        const QString taskId = runToCompletion(editor().tasks().createConversationWithoutSelection(3));
        editor().session().setProjectFilter(std::nullopt);
        return {projectId, taskId};
    }

    qint64 rowsWithId(const QString& table, const QString& column, const QString& id)
    {
        // Table and column are put into the text because SQL placeholders can stand only for
        // values. They must therefore be fixed names from the test, while the id is bound.
        return library_.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, column), {id});
    }
};

// Names are collapsed before they are compared or stored. "  Big   plan \n" becomes "Big plan" and
// is answered together with the old name, whereas " Plan " becomes "Plan", equals the stored name
// and gives no result.
TEST_F(ProjectOperationsTest, RenamingStoresCollapsedNamesAndRefusesWhatChangesNothing)
{
    struct Case {
        const char* name;
        QString projectId;
        QString newName;
        std::optional<ProjectRenameResult> expected;
    };
    const std::vector<Case> cases = {
        {"collapsed", "p1", QStringLiteral("  Big   plan \n"), ProjectRenameResult{"Plan", "Big plan"}},
        {"blanks", "p1", QStringLiteral("  \n "), std::nullopt},
        {"its own name", "p1", QStringLiteral(" Plan "), std::nullopt},
        {"default project", "project_no_project", QStringLiteral("Renamed"), std::nullopt},
        {"missing project", "missing", QStringLiteral("Renamed"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case may have renamed p1, so it is removed and inserted again as "Plan" each time. In
        // the first round the DELETE matches nothing.
        library_.write<void>([](WriteContext& context) {
            context.connection().execute(QStringLiteral("DELETE FROM projects WHERE id = ?"), {QStringLiteral("p1")});
        });
        library_.insertProject(QStringLiteral("p1"), QStringLiteral("Plan"));
        const QString defaultName =
            runToCompletion(repositories().projects.getById(QStringLiteral("project_no_project")))->name;

        EXPECT_EQ(runToCompletion(editor().projects().renameProject(ProjectId(c.projectId), c.newName)), c.expected);

        // Checked also when the case aims at another project: p1 must then still be called "Plan",
        // so a rename that hits the wrong row is noticed.
        EXPECT_EQ(runToCompletion(repositories().projects.getById(QStringLiteral("p1")))->name,
                  c.expected ? c.expected->newName : QStringLiteral("Plan"));
        EXPECT_EQ(runToCompletion(repositories().projects.getById(QStringLiteral("project_no_project")))->name,
                  defaultName);
    }
}

// Beyond the empty answers, this covers the library, the notifications and the selection. The
// selected task lies in the default project, so a refused delete of that project must also leave
// it selected.
TEST_F(ProjectOperationsTest, WhatNamesNothingToChangeWritesNothing)
{
    library_.insertProject(QStringLiteral("p1"), QStringLiteral("Plan"));
    library_.insertConversation(QStringLiteral("in-default"));
    library_.insertConversation(QStringLiteral("in-plan"), QStringLiteral("p1"));
    runToCompletion(editor().selectConversation(ConversationId(QStringLiteral("in-default"))));
    struct Case {
        const char* name;
        // Renaming and deleting answer with different result types, so each case reduces its
        // answer to whether there was one.
        std::function<bool()> act;
    };
    const std::vector<Case> cases = {
        {"delete the default project",
         [this] {
             return runToCompletion(editor().projects().deleteProject(ProjectId(QStringLiteral("project_no_project"))))
                 .has_value();
         }},
        {"delete a missing project",
         [this] {
             return runToCompletion(editor().projects().deleteProject(ProjectId(QStringLiteral("missing"))))
                 .has_value();
         }},
        {"rename to blanks",
         [this] {
             return runToCompletion(
                        editor().projects().renameProject(ProjectId(QStringLiteral("p1")), QStringLiteral(" \n ")))
                 .has_value();
         }},
        {"rename to its own name",
         [this] {
             return runToCompletion(
                        editor().projects().renameProject(ProjectId(QStringLiteral("p1")), QStringLiteral("Plan")))
                 .has_value();
         }},
        {"rename the default project",
         [this] {
             return runToCompletion(editor().projects().renameProject(ProjectId(QStringLiteral("project_no_project")),
                                                                      QStringLiteral("Other")))
                 .has_value();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LibraryWrites before = LibraryWrites::of(library_);
        QSignalSpy notified(&editor(), &ConversationEditorService::changed);

        EXPECT_FALSE(c.act());

        EXPECT_EQ(LibraryWrites::of(library_), before);
        EXPECT_EQ(notified.count(), 0);
        EXPECT_EQ(editor().session().selectedConversationId(), QStringLiteral("in-default"));
    }
}

// Nothing of a project that never reached the server is sent: it goes at once with its tasks and
// prompts. Anything of it the server holds makes the delete one of the project, recorded for the
// server, which hides the project with everything in it.
TEST_F(ProjectOperationsTest, ADeletedProjectGoesAtOnceOnlyWhileTheServerHoldsNothingOfIt)
{
    struct Case {
        const char* name;
        bool serverKnowsProject;
        bool serverKnowsTask;
        bool removedAtOnce;
    };
    const std::vector<Case> cases = {
        {"nothing sent", false, false, true},
        {"project on the server", true, false, false},
        {"a task on the server", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [projectId, taskId] = unsentProjectWithTask();
        const QString promptId = insertPrompt(taskId, QStringLiteral("text"));
        if (c.serverKnowsProject) {
            library_.markSynced(QStringLiteral("project"), projectId);
        }
        if (c.serverKnowsTask) {
            library_.markSynced(QStringLiteral("conversation"), taskId);
        }
        // Read before the delete, because the row may be gone afterwards and the answer must carry
        // the project as it was.
        const std::optional<Project> before = project(projectId);
        clock().advance(1000);
        const qint64 deletedAt = clock().nowMs();

        EXPECT_EQ(runToCompletion(editor().projects().deleteProject(ProjectId(projectId))),
                  ProjectDeletionResult{*before});

        EXPECT_FALSE(runToCompletion(repositories().conversations.latestConversation()).has_value());
        const std::vector<Project> listed = runToCompletion(repositories().projects.listProjects());
        EXPECT_TRUE(std::none_of(listed.begin(), listed.end(), [&](const Project& p) { return p.id == projectId; }));
        if (c.removedAtOnce) {
            // The three counts are added up, so 0 means that project, task and prompt are each
            // gone.
            EXPECT_EQ(rowsWithId("projects", "id", projectId) + rowsWithId("conversations", "id", taskId) +
                          rowsWithId("dialogs", "id", promptId),
                      0);
            for (const QString& id : {projectId, taskId, promptId}) {
                EXPECT_EQ(rowsWithId("pending_mutations", "entity_id", id), 0);
                EXPECT_EQ(rowsWithId("entity_sync_meta", "entity_id", id), 0);
            }
            continue;
        }
        // A recorded delete only hides: project and prompt are still stored, and the outbox holds
        // the delete for the server.
        EXPECT_TRUE(project(projectId));
        EXPECT_EQ(rowsWithId("dialogs", "id", promptId), 1);
        expectRecordedDelete(library_, QStringLiteral("project"), projectId, deletedAt);
    }
}

// Text typed just before the delete has to survive as the prompt's draft, even though its task is
// dropped from the editor.
TEST_F(ProjectOperationsTest, DeletingTheProjectOfTheSelectedTaskWritesItAndLetsItGo)
{
    struct Case {
        const char* name;
        bool selectedTaskInProject;
    };
    const std::vector<Case> cases = {
        {"selected task inside", true},
        {"selected task elsewhere", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [projectId, taskId] = unsentProjectWithTask();
        // With the project known to the server, the delete is recorded and the rows stay.
        // Otherwise they would be removed at once and the written draft could not be read back.
        library_.markSynced(QStringLiteral("project"), projectId);
        const QString elsewhere = createTask();
        runToCompletion(editor().selectConversation(ConversationId(c.selectedTaskInProject ? taskId : elsewhere)));
        const QString draftId = openDialogId();
        type(QStringLiteral("typed just before"));
        // The selection each notification showed.
        std::vector<std::optional<QString>> notified;
        // The connection ends with its listener. It is declared after the vector and so destroyed
        // before it in each round, which keeps later notifications from reaching a vector that no
        // longer exists.
        QObject listener;
        QObject::connect(&editor(), &ConversationEditorService::changed, &listener,
                         [&] { notified.push_back(editor().session().selectedConversationId()); });

        ASSERT_TRUE(runToCompletion(editor().projects().deleteProject(ProjectId(projectId))));

        if (c.selectedTaskInProject) {
            // What the composer held was written before the selection went.
            ASSERT_TRUE(prompt(draftId));
            EXPECT_EQ(prompt(draftId)->draftText, QStringLiteral("typed just before"));
            EXPECT_FALSE(editor().session().selectedConversationId());
            EXPECT_FALSE(editor().session().context());
            EXPECT_EQ(editor().session().composer().text(), QString());
            // Guards back(), which needs an element. Only the last notification must show the
            // empty selection; earlier ones may still show the task.
            ASSERT_FALSE(notified.empty());
            EXPECT_EQ(notified.back(), std::nullopt);
        } else {
            // Deleting some other project must not disturb typing: same task, same open prompt,
            // same text and no notification.
            EXPECT_EQ(editor().session().selectedConversationId(), elsewhere);
            EXPECT_EQ(openDialogId(), draftId);
            EXPECT_EQ(editor().session().composer().text(), QStringLiteral("typed just before"));
            EXPECT_TRUE(notified.empty());
            runToCompletion(editor().resetSelectedConversationView());
        }
    }
}

} // namespace
} // namespace quillory::testing
