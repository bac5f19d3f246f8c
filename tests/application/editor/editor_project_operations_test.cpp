#include "editor_service_fixture.h"

namespace quillory::testing {
namespace {

using ProjectOperationsTest = EditorServiceTest;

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
        library_.write<void>([](WriteContext& context) {
            context.connection().execute(QStringLiteral("DELETE FROM projects WHERE id = ?"), {QStringLiteral("p1")});
        });
        library_.insertProject(QStringLiteral("p1"), QStringLiteral("Plan"));
        const QString defaultName = runTask(repositories_.projects.getById(QStringLiteral("project_no_project")))->name;

        EXPECT_EQ(runTask(editor().renameProject(c.projectId, c.newName)), c.expected);

        EXPECT_EQ(runTask(repositories_.projects.getById(QStringLiteral("p1")))->name,
                  c.expected ? c.expected->newName : QStringLiteral("Plan"));
        EXPECT_EQ(runTask(repositories_.projects.getById(QStringLiteral("project_no_project")))->name, defaultName);
    }
}

} // namespace
} // namespace quillory::testing
