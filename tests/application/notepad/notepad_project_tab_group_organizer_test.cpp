/*
 * Sorts task records into tab groups by project, and checks the order of groups and tasks, the
 * labels of projects that are not listed, and the group colours. Records carry just a project id;
 * names come from the project list passed alongside.
 */
#include "application/notepad/notepad_project_tab_group_organizer.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

ConversationListOrderRecord groupedTask(const QString& id, const QString& project, bool pinned = false)
{
    ConversationListOrderRecord record;
    record.id = id;
    record.projectId = project;
    record.status = "DRAFT";
    record.pinned = pinned;
    return record;
}

Project project(const QString& id, const QString& name)
{
    Project row;
    row.id = id;
    row.name = name;
    return row;
}

QStringList idsOf(const NotepadProjectTabGroup& group)
{
    QStringList ids;
    for (const auto& record : group.records) {
        ids.append(record.id);
    }
    return ids;
}

TEST(NotepadProjectTabGroupOrganizerTest, GroupsStandInTheOrderOfTheirFirstTaskWithPinnedTasksFirst)
{
    const QList<Project> projects = {project("A", "Alpha"), project("B", "Beta"), project("C", "Gamma")};
    // B leads because b1 comes first among the tasks, though Alpha is the first project. Inside B
    // the pinned b3 and b4 move ahead of b1 and b2, both pairs in their given order. C has no task
    // and gets no group.
    const auto groups =
        NotepadProjectTabGroupOrganizer::group({groupedTask("b1", "B"), groupedTask("a1", "A"), groupedTask("b2", "B"),
                                                groupedTask("b3", "B", true), groupedTask("b4", "B", true)},
                                               false, projects);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].label, "Beta");
    EXPECT_EQ(idsOf(groups[0]), (QStringList{"b3", "b4", "b1", "b2"}));
    EXPECT_EQ(groups[1].projectId, "A");

    // With the flag true, projects without tasks follow as empty groups in project order: B, then
    // A and C.
    const auto everyProject = NotepadProjectTabGroupOrganizer::group({groupedTask("b1", "B")}, true, projects);
    ASSERT_EQ(everyProject.size(), 3u);
    EXPECT_EQ(everyProject[1].projectId, "A");
    EXPECT_EQ(everyProject[2].label, "Gamma");
    EXPECT_TRUE(everyProject[2].records.empty());
}

TEST(NotepadProjectTabGroupOrganizerTest, UnlistedProjectsAreLabelledByKind)
{
    // An id missing from the projects reads as unknown, except project_no_project, which has a
    // label of its own.
    const auto groups = NotepadProjectTabGroupOrganizer::group(
        {groupedTask("x", "gone"), groupedTask("y", "project_no_project")}, false, {});
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].label, "Unknown project");
    EXPECT_EQ(groups[1].label, "[No project]");
}

TEST(NotepadProjectTabGroupOrganizerTest, GroupColoursComeFromAStableHashOfTheProjectId)
{
    struct Case {
        QString id;
        std::optional<int> index;
    };
    // Fixed expectations: a different hash would change the colours of existing projects. The
    // emoji is one character but two UTF-16 units.
    const std::vector<Case> cases = {
        {"abc", 1}, {"Website", 2}, {QString::fromUtf8("😀"), 4}, {"project_no_project", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(NotepadProjectTabGroupOrganizer::paletteIndexFor(c.id), c.index);
    }
    EXPECT_EQ(NotepadProjectTabGroupOrganizer::paletteColorFor("abc"), 0xFF7E57C2u);
    EXPECT_EQ(NotepadProjectTabGroupOrganizer::paletteColorFor("project_no_project"), std::nullopt);
}

} // namespace
} // namespace quillory
