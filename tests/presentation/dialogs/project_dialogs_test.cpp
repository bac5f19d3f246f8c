/*
 * Drives the dialogs for renaming a project and for choosing one to delete through their real
 * widgets, found by accessor or by object name. Each dialog gets a project list and a callback,
 * and a test judges the outcome by what that callback received. The dialogs are children of a host
 * window that is shown first. A confirmed rename dialog deletes itself later from the event loop,
 * so tests watch it through a QPointer.
 */
#include "presentation/dialogs/project_deletion_selection_dialog.h"
#include "presentation/dialogs/project_radio_list.h"
#include "presentation/dialogs/project_rename_dialog.h"
#include "support/kept_pictures.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

Project project(const QString& id, const QString& name)
{
    Project row;
    row.id = id;
    row.name = name;
    return row;
}

// The order matters: Alpha comes first and is therefore the selection the dialogs fall back to.
const std::vector<Project> kProjects{project(QStringLiteral("a"), QStringLiteral("Alpha")),
                                     project(QStringLiteral("b"), QStringLiteral("Beta"))};

class ProjectDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.resize(900, 700);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // Opens the dialog without blocking, so the test goes on and can press its keys. request stays
    // empty until the dialog is confirmed, and the host owns the dialog.
    ProjectRenameDialog* openRename(const std::optional<QString>& initial)
    {
        auto* dialog = new ProjectRenameDialog(
            kProjects, initial, [this](const ProjectRenameRequest& value) { request = value; }, &host);
        dialog->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        return dialog;
    }

    QWidget host;
    std::optional<ProjectRenameRequest> request;
};

TEST_F(ProjectDialogsTest, RenameStartsOnTheGivenProjectOrTheFirstWhenItIsNotListed)
{
    struct Case {
        std::optional<QString> initial;
        QString selected;
        QString name;
    };
    // An id that is not in the list and no id at all must both end on the first project.
    const Case cases[] = {{QStringLiteral("b"), QStringLiteral("b"), QStringLiteral("Beta")},
                          {QStringLiteral("project_no_project"), QStringLiteral("a"), QStringLiteral("Alpha")},
                          {std::nullopt, QStringLiteral("a"), QStringLiteral("Alpha")}};
    for (const Case& item : cases) {
        ProjectRenameDialog* dialog = openRename(item.initial);
        EXPECT_EQ(dialog->selectedProjectId(), item.selected);
        EXPECT_EQ(dialog->nameField()->text(), item.name);
        // The object name is a fixed prefix plus the project id, such as
        // "renameProjectSelectionOption-b".
        EXPECT_TRUE(dialog->findChild<QRadioButton*>(QStringLiteral("renameProjectSelectionOption-") + item.selected)
                        ->isChecked());
        // Closes this dialog before the next case opens another over the same host.
        dialog->reject();
    }
}

TEST_F(ProjectDialogsTest, RenameSendsTheNameInComparableForm)
{
    ProjectRenameDialog* dialog = openRename(QStringLiteral("a"));
    // Outer spaces are dropped and inner runs shrink to one, so this text must arrive as "My
    // Project".
    dialog->nameField()->setText(QStringLiteral("  My   Project "));
    QTest::keyClick(dialog->nameField(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->project.id, QStringLiteral("a"));
    EXPECT_EQ(request->name, QStringLiteral("My Project"));
}

TEST_F(ProjectDialogsTest, ABlankNameIsRefusedUntilAnotherProjectIsChosen)
{
    ProjectRenameDialog* dialog = openRename(QStringLiteral("a"));
    // Turns null when the dialog is deleted, which the raw pointer could not show.
    QPointer<ProjectRenameDialog> alive(dialog);
    dialog->nameField()->setText(QStringLiteral("  "));
    dialog->findChild<QPushButton*>(QStringLiteral("renameProjectConfirmButton"))->click();
    EXPECT_FALSE(request);
    // Asks whether the label is shown within the dialog, whatever the state of the dialog's own
    // window.
    EXPECT_TRUE(dialog->errorLabel()->isVisibleTo(dialog));
    EXPECT_TRUE(dialog->nameField()->hasFocus());

    // Choosing another project puts its name in the field, selected whole, and clears the error.
    dialog->findChild<QRadioButton*>(QStringLiteral("renameProjectSelectionOption-b"))->click();
    EXPECT_EQ(dialog->nameField()->text(), QStringLiteral("Beta"));
    EXPECT_EQ(dialog->nameField()->selectedText(), QStringLiteral("Beta"));
    EXPECT_FALSE(dialog->errorLabel()->isVisibleTo(dialog));
    QTest::keyClick(dialog->nameField(), Qt::Key_Return);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->project.id, QStringLiteral("b"));
    EXPECT_EQ(request->name, QStringLiteral("Beta"));
    // The deletion needs the event loop, so it is waited for and not checked straight away.
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive == nullptr; }));
}

// The project list is as tall as its rows up to its limit, so no empty band opens between the
// last project and the name field; past the limit it scrolls.
TEST_F(ProjectDialogsTest, RenameListFitsItsRowsWithoutAGap)
{
    for (const int count : {1, 2, 5, 30}) {
        SCOPED_TRACE(count);
        std::vector<Project> projects;
        for (int index = 0; index < count; ++index) {
            projects.push_back(project(QStringLiteral("p%1").arg(index), QStringLiteral("Project %1").arg(index)));
        }
        // The callback may be empty here because the dialog is only ever rejected.
        auto* dialog = new ProjectRenameDialog(projects, std::nullopt, {}, &host);
        dialog->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        // Lets pending layout work finish before sizes and positions are read.
        QApplication::processEvents();
        const auto* list = dialog->findChild<ProjectRadioList*>();
        ASSERT_NE(list, nullptr);
        const QRadioButton* last = list->rowOf(projects.back().id);
        // QRect::bottom() is the last row of pixels inside, one less than top plus height. A row
        // at 0 with height 30 has bottom 29, so adding 1 gives the full 30.
        const int rowsHeight = last->geometry().bottom() + 1;
        // The branch follows the measured height and not the project count, so the test holds
        // whatever height a row has with the current font and style.
        if (rowsHeight <= 220) {
            EXPECT_EQ(list->height(), rowsHeight);
            EXPECT_EQ(list->verticalScrollBar()->maximum(), 0);
        } else {
            EXPECT_EQ(list->height(), 220);
            EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
        }
        // The name field follows the list at the column's spacing.
        const int listBottom = list->mapTo(dialog, QPoint(0, list->height())).y();
        // Both positions are mapped into the dialog, so they compare even if the two widgets have
        // different parents. The point at the list's height is the first one below it, which makes
        // the difference the exact gap.
        EXPECT_EQ(dialog->nameField()->mapTo(dialog, QPoint(0, 0)).y() - listBottom, 12);
        testing::keepPictureToLookAt(*dialog, QStringLiteral("kb_rename_project_%1.png").arg(count));
        dialog->reject();
        // Runs the events that closing has queued before the next dialog opens.
        QApplication::processEvents();
    }
}

TEST_F(ProjectDialogsTest, DeletionSelectionContinuesWithTheChosenProject)
{
    std::optional<Project> chosen;
    auto* dialog = new ProjectDeletionSelectionDialog(
        kProjects, [&chosen](const Project& value) { chosen = value; }, &host);
    dialog->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    // Without a click the first project is selected, so choosing Beta below proves that the click
    // took effect.
    EXPECT_EQ(dialog->selectedProjectId(), QStringLiteral("a"));
    dialog->findChild<QRadioButton*>(QStringLiteral("deleteProjectSelectionOption-b"))->click();
    dialog->findChild<QPushButton*>(QStringLiteral("deleteProjectSelectionContinueButton"))->click();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->id, QStringLiteral("b"));
}

} // namespace
} // namespace quillory
