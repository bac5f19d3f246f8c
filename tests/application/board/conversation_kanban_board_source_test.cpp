/*
 * Checks that a long-lived board source keeps up with committed database changes. The test writes
 * raw SQL, lets pending work settle, and compares the source's tasks with a direct read and its
 * project menu with that of a newly opened source. It also records the changes the source signals
 * and compares them with the difference between a read before the write and one after. The steps
 * share one database, so each starts from what the previous one left.
 */
#include "application/board/conversation_kanban_board_source.h"

#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/conversation_list_queries.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/project_repository.h"
#include "support/seeded_id_generator.h"
#include "support/test_library_database.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::SeededIdGenerator;
using testing::TestLibraryDatabase;

// What the source says after each committed change, beside what a source opened afresh over the
// same library says: the tasks, the project menu with its counts, and the changes it handed on.
class ConversationKanbanBoardSourceTest : public ::testing::Test {
protected:
    ConversationKanbanBoardSourceTest()
    {
        // The single argument replaces each %1, so p1 is stored with the name "Project p1" and the
        // normalised name "project p1".
        for (const char* project : {"p1", "p2"}) {
            execute({QStringLiteral("INSERT INTO projects (id, name, normalized_name, created_at, updated_at) "
                                    "VALUES ('%1', 'Project %1', 'project %1', 1, 1)")
                         .arg(QLatin1String(project))});
        }
    }

    // One write of every statement given.
    void execute(const QStringList& statements)
    {
        library.write<void>([statements](WriteContext& context) {
            for (const QString& sql : statements) {
                context.connection().execute(sql);
            }
            // The statements are raw SQL, so the write itself declares the changed tables. Both
            // are named each time, as updates, even when one INSERT or DELETE touched just one of
            // them.
            context.noteChange(QStringLiteral("conversations"), TableChangeKind::update);
            context.noteChange(QStringLiteral("projects"), TableChangeKind::update);
        });
    }

    // Reads through the list query directly, giving a reference that does not pass through the
    // source under test.
    std::vector<ConversationSummary> read()
    {
        return library.read<std::vector<ConversationSummary>>(&ConversationListQueries::summaries);
    }

    // Must stay ahead of the repositories, which are built from its database and clock.
    TestLibraryDatabase library;
    SeededIdGenerator ids{3};
    ConversationRepository conversations{library.database(), ids, library.clock()};
    ProjectRepository projects{library.database(), ids, library.clock()};
};

// Returns the SQL text alone; execute runs it. Priority and times are the same for each task, so
// tasks differ by id, title, project and status.
QString newTask(const char* id, const char* project, const char* status)
{
    return QStringLiteral("INSERT INTO conversations (id, project_id, title, status, derived_title, priority, "
                          "created_at, updated_at, last_activity_at) VALUES ('%1', '%2', 'Task %1', '%3', "
                          "'Task %1', 3, 5, 5, 5)")
        .arg(QLatin1String(id), QLatin1String(project), QLatin1String(status));
}

TEST_F(ConversationKanbanBoardSourceTest, FollowsEachChangeToWhatASourceOpenedAfreshShows)
{
    execute({newTask("a", "p1", "OPEN"), newTask("b", "p2", "DONE")});
    ConversationKanbanBoardSource source(conversations, projects);
    std::vector<ConversationSummaryChanges> handedOn;
    // Connected before the first settle, so whatever the first load signals is still in handedOn
    // when the first step runs.
    QObject::connect(&source, &ConversationKanbanBoardSource::changed,
                     [&](const ConversationSummaryChanges& changes) { handedOn.push_back(changes); });
    library.settle();
    ASSERT_FALSE(source.isLoading());

    const struct {
        const char* name;
        QStringList sql;
    } steps[] = {
        {"tasks come", {newTask("c", "p1", "DRAFT"), newTask("d", "p2", "OPEN")}},
        {"a status changes between active and finished",
         {QStringLiteral("UPDATE conversations SET status = 'REJECTED', updated_at = 6 WHERE id = 'a'")}},
        {"a task moves to another project",
         {QStringLiteral("UPDATE conversations SET project_id = 'p1' WHERE id = 'd'")}},
        {"a task goes", {QStringLiteral("DELETE FROM conversations WHERE id = 'b'")}},
        {"a project comes",
         {QStringLiteral("INSERT INTO projects (id, name, normalized_name, created_at, updated_at) "
                         "VALUES ('p3', 'Project 3', 'project 3', 1, 1)")}},
        {"every task goes", {QStringLiteral("DELETE FROM conversations")}},
    };
    for (const auto& [name, sql] : steps) {
        SCOPED_TRACE(name);
        // Has to be read before the write, as it is one side of the expected difference.
        const std::vector<ConversationSummary> before = read();
        execute(sql);
        library.settle();
        const std::vector<ConversationSummary> after = read();
        EXPECT_TRUE(source.summaries() == after);

        // Opened after the change, so it never saw the earlier state. It needs a settle of its own
        // before its options can be compared.
        ConversationKanbanBoardSource fresh(conversations, projects);
        library.settle();
        EXPECT_TRUE(source.projectOptions() == fresh.projectOptions());
        ASSERT_FALSE(handedOn.empty());
        // The changes the last delivery of the tasks handed on; a delivery of the projects alone
        // hands on none.
        const auto tasksDelivery =
            std::find_if(handedOn.rbegin(), handedOn.rend(),
                         [](const ConversationSummaryChanges& changes) { return !changes.empty(); });
        const ConversationSummaryChanges expected = ConversationSummaryChanges::between(before, after);
        // This is the case for "a project comes", which leaves the tasks as they were.
        if (expected.empty()) {
            EXPECT_TRUE(handedOn.back().empty());
        } else {
            // Stops here if nothing was found, since dereferencing rend is undefined.
            ASSERT_NE(tasksDelivery, handedOn.rend());
            EXPECT_TRUE(*tasksDelivery == expected);
        }
        // Makes the check for a non-empty list meaningful in the next step: it then needs a new
        // signal, not an old one.
        handedOn.clear();
    }
}

} // namespace
} // namespace quillory
