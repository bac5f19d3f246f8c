/*
 * Exercises the life of a project: creating, renaming, marking for deletion, listing and falling
 * back to the default project. Most tests look at two things after a call, the stored row and the
 * outbox of queued mutations, because a change must show up in both or in neither. The fixture
 * shares one test database, its clock and a counting id source with the repository, so ids and
 * times are under the test's control. Some states, such as archived projects, are set up with
 * direct SQL.
 */
#include "infrastructure/repositories/project_repository.h"

#include "infrastructure/repositories/content_test_support.h"
#include "infrastructure/repositories/sync/local_library_write_blocked_exception.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::CountingIdGenerator;
using testing::markServerKnown;
using testing::outbox;
using testing::runToCompletion;
using testing::TestLibraryDatabase;

// Keeps the order of the projects, so callers can check sorting as well as membership.
QStringList namesOf(const std::vector<Project>& projects)
{
    QStringList names;
    for (const Project& project : projects) {
        names << project.name;
    }
    return names;
}

class ProjectRepositoryTest : public ::testing::Test {
protected:
    // Dereferences the lookup result unchecked, so the id must belong to a stored project.
    Project project(const QString& id) { return *runToCompletion(repository.getById(id)); }

    TestLibraryDatabase library;
    CountingIdGenerator ids;
    // Declared last because it is built from the two members above, and members are initialised in
    // declaration order.
    ProjectRepository repository{library.database(), ids, library.clock()};
};

TEST_F(ProjectRepositoryTest, CreatingStoresTheComparableNameAndQueuesIt)
{
    // Outer whitespace is dropped and each inner run of spaces and tabs becomes one space; the
    // normalized name is also lower-cased.
    const QString id = runToCompletion(repository.createProject(QStringLiteral("  Client \t  Work\n")));

    const Project created = project(id);
    EXPECT_EQ(created.name, QStringLiteral("Client Work"));
    EXPECT_EQ(created.normalizedName, QStringLiteral("client work"));
    EXPECT_FALSE(created.isDefaultNoProject);
    // Nothing advances the clock in this test, so both timestamps equal its current reading.
    EXPECT_EQ(created.createdAt, library.clock().nowMs());
    EXPECT_EQ(created.updatedAt, library.clock().nowMs());
    EXPECT_EQ(created.archivedAt, std::nullopt);

    const std::vector<PendingMutation> queued = outbox(library);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].entityType, SyncEntityType::project);
    EXPECT_EQ(queued[0].entityId, id);
    EXPECT_EQ(queued[0].operation, PendingMutationOperation::create);
    // The queued change carries the cleaned name, not the text as it was typed.
    EXPECT_EQ(queued[0].changedFieldsJson, QStringLiteral("{\"name\":\"Client Work\"}"));
}

TEST_F(ProjectRepositoryTest, ASnapshotAppliersRepositoryCannotCreate)
{
    // This id source refuses to produce ids, so createProject must fail before it stores a row.
    NonGeneratingIdGenerator noIds;
    ProjectRepository reader(library.database(), noIds, library.clock());
    try {
        runToCompletion(reader.createProject(QStringLiteral("x")));
        // Reached only if nothing was thrown. The try block is used in place of EXPECT_THROW so
        // that the message can be checked too.
        ADD_FAILURE() << "a project was created without an id source";
    } catch (const UnsupportedOperationError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Snapshot appliers do not generate ids."));
    }
    // The one remaining row is the default project, which a new library already contains.
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM projects")), 1);
}

TEST_F(ProjectRepositoryTest, RenamingRewritesTheRowAndRecordsOnlyANewName)
{
    library.insertProject(QStringLiteral("p1"), QStringLiteral("Work"));
    markServerKnown(library, QStringLiteral("project"), QStringLiteral("p1"));
    // Moves time on, so that an updatedAt written by the rename differs from any clock reading
    // taken before it.
    library.clock().advance(100);

    // Normalises to the stored name: the row is written, nothing is recorded.
    runToCompletion(repository.renameProject(QStringLiteral("p1"), QStringLiteral("  Work ")));
    EXPECT_EQ(project(QStringLiteral("p1")).updatedAt, library.clock().nowMs());
    EXPECT_TRUE(outbox(library).empty());

    // The double space collapses to one, yet the name still differs from "Work", so this rename is
    // queued as an update.
    runToCompletion(repository.renameProject(QStringLiteral("p1"), QStringLiteral("Home  Base")));
    EXPECT_EQ(project(QStringLiteral("p1")).name, QStringLiteral("Home Base"));
    EXPECT_EQ(project(QStringLiteral("p1")).normalizedName, QStringLiteral("home base"));
    const std::vector<PendingMutation> queued = outbox(library);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].operation, PendingMutationOperation::update);
    EXPECT_EQ(queued[0].changedFieldsJson, QStringLiteral("{\"name\":\"Home Base\"}"));

    // Renaming an unknown id is silently ignored: no exception, and the outbox keeps its single
    // entry.
    EXPECT_NO_THROW(runToCompletion(repository.renameProject(QStringLiteral("missing"), QStringLiteral("x"))));
    EXPECT_EQ(outbox(library).size(), 1u);
}

TEST_F(ProjectRepositoryTest, ALockedLibraryRefusesARenameAndKeepsTheName)
{
    library.insertProject(QStringLiteral("p1"), QStringLiteral("Work"));
    testing::holdRestoreResetLock(library);

    // The refusal must come without partial effects: the old name stays and nothing is queued.
    EXPECT_THROW(runToCompletion(repository.renameProject(QStringLiteral("p1"), QStringLiteral("Other"))),
                 LocalLibraryWriteBlockedException);
    EXPECT_EQ(project(QStringLiteral("p1")).name, QStringLiteral("Work"));
    EXPECT_TRUE(outbox(library).empty());
}

TEST_F(ProjectRepositoryTest, MarkingForDeletionHidesAProjectButNeverTheDefaultOne)
{
    library.insertProject(QStringLiteral("p1"), QStringLiteral("Work"));
    markServerKnown(library, QStringLiteral("project"), QStringLiteral("p1"));
    std::vector<QStringList> listed;
    const auto watch =
        repository.watchProjects([&](const std::vector<Project>& projects) { listed.push_back(namesOf(projects)); });
    // Lets the first list arrive before anything is marked, so the full list and the shortened one
    // are recorded as separate entries.
    library.settle();

    // The repository method expects to run in a transaction that is already open, so each call
    // gets its own write job. The 1234 passed here comes back as deletedAt in the queued JSON.
    const auto mark = [&](const QString& id) {
        library.write<void>(
            [&](WriteContext& context) { repository.markProjectPendingDeleteInCurrentTransaction(context, id, 1234); });
    };
    // Neither the default project nor an unknown id may queue a deletion.
    mark(QStringLiteral("project_no_project"));
    mark(QStringLiteral("missing"));
    EXPECT_TRUE(outbox(library).empty());

    mark(QStringLiteral("p1"));
    library.settle();
    const std::vector<PendingMutation> queued = outbox(library);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].operation, PendingMutationOperation::deleteEntity);
    EXPECT_EQ(queued[0].changedFieldsJson, QStringLiteral("{\"deletedAt\":1234}"));
    // Exactly two lists are expected, so the two ignored marks must not have caused a further
    // delivery.
    EXPECT_EQ(listed, (std::vector<QStringList>{{QStringLiteral("[No project]"), QStringLiteral("Work")},
                                                {QStringLiteral("[No project]")}}));
    EXPECT_EQ(project(QStringLiteral("p1")).archivedAt, std::nullopt) << "the row itself is left alone";
}

TEST_F(ProjectRepositoryTest, TheDefaultProjectLeadsAndCapitalsSortFirst)
{
    // The id joins the lower-cased name and the name itself, giving "alphaalpha" and "alphaAlpha",
    // so names that differ only in case get distinct ids.
    for (const char* name : {"beta", "Zeta", "alpha", "Alpha"}) {
        library.insertProject(QString::fromLatin1(name).toLower() + QString::fromLatin1(name),
                              QString::fromLatin1(name));
    }
    library.insertProject(QStringLiteral("old"), QStringLiteral("Archived"));
    library.write<void>([](WriteContext& context) {
        context.connection().execute(QStringLiteral("UPDATE projects SET archived_at = 1 WHERE id = 'old'"));
    });

    // Capitals come before small letters, which puts "Zeta" ahead of "alpha". The default project
    // leads regardless of its name, and the archived project is left out.
    EXPECT_EQ(namesOf(runToCompletion(repository.listProjects())),
              (QStringList{QStringLiteral("[No project]"), QStringLiteral("Alpha"), QStringLiteral("Zeta"),
                           QStringLiteral("alpha"), QStringLiteral("beta")}));
    EXPECT_EQ(runToCompletion(repository.getDefaultProject()).id, QStringLiteral("project_no_project"));
}

TEST_F(ProjectRepositoryTest, ProjectIdOrDefaultFallsBackOnlyForMissingProjects)
{
    library.insertProject(QStringLiteral("p1"), QStringLiteral("Work"));
    library.write<void>([](WriteContext& context) {
        context.connection().execute(QStringLiteral("UPDATE projects SET archived_at = 1 WHERE id = 'p1'"));
    });
    struct Case {
        std::optional<QString> given;
        QString expected;
    };
    // No id and an unknown id both give the default project. The archived p1 is returned as it is,
    // because being archived doesn't count as missing.
    for (const Case& scenario : {Case{std::nullopt, QStringLiteral("project_no_project")},
                                 Case{QStringLiteral("missing"), QStringLiteral("project_no_project")},
                                 Case{QStringLiteral("project_no_project"), QStringLiteral("project_no_project")},
                                 Case{QStringLiteral("p1"), QStringLiteral("p1")}}) {
        EXPECT_EQ(runToCompletion(repository.projectIdOrDefault(scenario.given)), scenario.expected);
    }
}

} // namespace
} // namespace quillory
