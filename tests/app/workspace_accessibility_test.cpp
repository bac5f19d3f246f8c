/*
 * Drives the running workspace through its accessibility interfaces and checks the names, roles
 * and states they report. SetUp writes a small library; a test then polls the accessible tree
 * until the wanted element shows, acts on it and polls again for the effect, because lists, menus
 * and dialogs appear as the event loop runs. Elements of the main window are sought through the
 * fixture, those of a dialog through a tree rooted at that dialog. The sweep for unnamed controls
 * sees just what is showing at that moment, so a test opens the surface it is about before it
 * sweeps.
 */
#include "app/accessible_tree.h"
#include "app/fonts_draw.h"
#include "app/running_app.h"
#include "app/shown_workspace.h"
#include "app/task_rows_writer.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/services/search/workspace_search_service.h"
#include "application/workspace/sidebar/sidebar_entry_list_model.h"
#include "application/workspace/workspace_screen_controller.h"
#include "presentation/toast/app_toast_controller.h"
#include "presentation/workspace/composer/snippet_editor_dialog.h"
#include "presentation/workspace/composer/snippet_library_sheet.h"
#include "presentation/workspace/drawer/drawer_tile_badge.h"
#include "presentation/workspace/search/tag_search_sheet.h"

#include <QAbstractItemView>
#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::AccessibleTree;
using testing::ShownWorkspace;

// The workspace on a small library, read and driven only through the interfaces a screen
// reader's bridge sees: nothing is clicked or typed, every step is an accessible action.
class WorkspaceAccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GoogleTest skips the test body after a fatal failure in SetUp, so the tests use
        // workspace.app without checking it again. TearDown still runs in that case.
        ASSERT_NE(workspace.app, nullptr);
        testing::TaskRowsWriter(*workspace.app).insertSmallLibrary(QDateTime::currentMSecsSinceEpoch());
    }
    // The toast controller is one instance shared by the whole process, so a toast left over from
    // one test would otherwise still be there in the next.
    void TearDown() override { AppToastController::instance().clear(); }

    AccessibleTree tree() const { return AccessibleTree(workspace.running.window.get()); }

    // Waits until a showing interface matches; null when none did in time.
    QAccessibleInterface* waitFor(const std::function<bool(QAccessibleInterface*)>& matches) const
    {
        // The result of qWaitFor is dropped because the pointer says the same: a timeout leaves it
        // null from the last try. The matcher runs on many elements and again on each try, so it
        // must not change anything.
        QAccessibleInterface* found = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                found = tree().findShowing(matches);
                return found != nullptr;
            },
            10000);
        return found;
    }

    QAccessibleInterface* waitForList(const QString& name) const
    {
        // The role is compared as well as the name, so a heading or button with the same words is
        // not taken for the list.
        return waitFor([&](QAccessibleInterface* iface) {
            return iface->role() == QAccessible::List && iface->text(QAccessible::Name) == name;
        });
    }

    // Waits until the list has an item whose name starts with `prefix`.
    static QAccessibleInterface* waitForItem(QAccessibleInterface* list, const QString& prefix)
    {
        QAccessibleInterface* found = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                found = AccessibleTree::childNamed(list, [&](const QString& name) { return name.startsWith(prefix); });
                return found != nullptr;
            },
            10000);
        return found;
    }

    QJsonObject storedPreferences() const
    {
        QFile file(workspace.running.preferencesPath());
        // The file is read afresh on each call. A missing file or one that does not parse gives an
        // empty object, so a caller that polls for a key simply goes on waiting.
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    }

    ShownWorkspace workspace{1280};
};

bool isControl(QAccessible::Role role)
{
    // Containers such as lists, popup menus and notifications count as controls too and need a
    // name. A role that is not listed here is passed over by unnamedControls, so a new kind of
    // control must be added before the tests cover it.
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::MenuItem:
    case QAccessible::ListItem:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::SpinBox:
    case QAccessible::List:
    case QAccessible::PopupMenu:
    case QAccessible::Notification:
        return true;
    default:
        return false;
    }
}

// Every control a screen reader finds showing has a role and a name it can speak.
QStringList unnamedControls(const AccessibleTree& tree)
{
    QStringList unnamed;
    tree.forEachShowing([&](QAccessibleInterface* iface) {
        // The name is trimmed first, so one made of blanks counts as missing. The path is
        // collected instead of a count so that the failure message tells where the control sits.
        if (isControl(iface->role()) && iface->text(QAccessible::Name).trimmed().isEmpty()) {
            unnamed << AccessibleTree::pathOf(iface);
        }
    });
    return unnamed;
}

TEST_F(WorkspaceAccessibilityTest, AScreenReaderReadsTheTasksOpensOneAndReadsItsPrompts)
{
    QAccessibleInterface* tasks = waitForList("Tasks");
    ASSERT_NE(tasks, nullptr);
    // The prefix ends with a comma and a space because the row's name goes on after the title. It
    // also makes the title match as a whole: a task called "Write the release notes again" would
    // not be found.
    QAccessibleInterface* release = waitForItem(tasks, "Write the release notes, ");
    ASSERT_NE(release, nullptr);
    EXPECT_EQ(release->role(), QAccessible::ListItem);
    EXPECT_NE(waitForItem(tasks, "Triage the bugs, "), nullptr);
    // Read before the press, so that the true expected further down shows a change and not a state
    // the row had from the start.
    EXPECT_FALSE(release->state().selected);

    AccessibleTree::press(release);
    QAccessibleInterface* timeline = waitForList("Prompt timeline");
    ASSERT_NE(timeline, nullptr);
    EXPECT_NE(waitForItem(timeline, "OPEN, prompt 1, Summarise the changelog"), nullptr);
    EXPECT_NE(waitForItem(timeline, "DONE, prompt 2, List the breaking changes"), nullptr);
    // This is the interface fetched before the press, so the check also relies on the row keeping
    // its interface while the task opens. It comes after the waits for the timeline, which give
    // the selection time to arrive.
    EXPECT_TRUE(release->state().selected);
    // The chosen task is the list's current row, where a screen reader coming back to the list lands.
    auto* list = qobject_cast<QAbstractItemView*>(tasks->object());
    ASSERT_NE(list, nullptr);
    // Without a current row the index is invalid and its data is an empty QVariant, which reads as
    // false, so the wait goes on until a selected row is current.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return list->currentIndex().data(SidebarEntryListModel::SelectedRole).toBool(); }, 5000));

    const QStringList unnamed = unnamedControls(tree());
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join('\n').toStdString();
}

TEST_F(WorkspaceAccessibilityTest, TextSetThroughTheInterfaceSearchesAsTypingWould)
{
    // Waiting for a row first means the search starts on a library that has been loaded, not on a
    // list that is still empty.
    ASSERT_NE(waitForItem(waitForList("Tasks"), "Triage the bugs, "), nullptr);
    QAccessibleInterface* field = waitFor([](QAccessibleInterface* iface) {
        // An accessible interface need not have a QObject behind it, as with the items of a view,
        // so the object is checked before its name is read.
        return iface->role() == QAccessible::EditableText && iface->object() != nullptr &&
               iface->object()->objectName() == "workspaceSidebarSearchField";
    });
    ASSERT_NE(field, nullptr);
    // The field was found by its object name, so a wrong spoken name fails here with both texts
    // shown instead of as a timeout in the search for it.
    EXPECT_EQ(field->text(QAccessible::Name), "Search tasks and snippets");
    field->setText(QAccessible::Value, "release");
    // The results replace the task list as they do under typing.
    QAccessibleInterface* results = waitFor([](QAccessibleInterface* iface) {
        return iface->object() != nullptr && iface->object()->objectName() == "workspaceSidebarSearchResults";
    });
    EXPECT_NE(results, nullptr) << "the search did not run";
    // Asks the search service and not the field, which shows that the text got past the widget to
    // the code that runs the query.
    EXPECT_EQ(workspace.app->workspace().search().queryText(), "release");

    // A hit reads as its task and the text that matched; pressing it opens the task.
    QAccessibleInterface* hits = waitForList("Search results");
    ASSERT_NE(hits, nullptr);
    QAccessibleInterface* hit = waitForItem(hits, "Write the release notes, ");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->role(), QAccessible::ListItem);
    AccessibleTree::press(hit);
    QAccessibleInterface* timeline = waitForList("Prompt timeline");
    ASSERT_NE(timeline, nullptr);
    EXPECT_NE(waitForItem(timeline, "DONE, prompt 2, List the breaking changes"), nullptr);
    const QStringList unnamed = unnamedControls(tree());
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join('\n').toStdString();
}

TEST_F(WorkspaceAccessibilityTest, TheDrawerHidesTheWindowBehindItAndItsSwitchesStoreTheirSetting)
{
    QAccessibleInterface* tasks = waitForList("Tasks");
    ASSERT_NE(tasks, nullptr);
    // The drawer is opened with Ctrl+U and closed with Escape as key presses; the switch inside it
    // is worked through its accessible action.
    workspace.press(Qt::Key_U, Qt::ControlModifier);

    QAccessibleInterface* toggle = waitFor([](QAccessibleInterface* iface) {
        return iface->role() == QAccessible::CheckBox && iface->text(QAccessible::Name) == "Task content previews";
    });
    ASSERT_NE(toggle, nullptr);
    // The interface is compared by identity, since the list still exists under the drawer and must
    // merely no longer be found as showing. Its own state has to agree, which the check of the
    // invisible flag covers.
    EXPECT_TRUE(tree().findShowing([&](QAccessibleInterface* iface) { return iface == tasks; }) == nullptr)
        << "the task list is still read under the drawer";
    EXPECT_TRUE(tasks->state().invisible);
    const QStringList unnamed = unnamedControls(tree());
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join('\n').toStdString();

    // The starting value is remembered instead of assumed, so the test holds whether previews are
    // on or off by default.
    const bool before = toggle->state().checked;
    AccessibleTree::act(toggle, QAccessibleActionInterface::toggleAction());
    // The drawer is rebuilt from the stored settings: the switch read again shows the change.
    QAccessibleInterface* after = waitFor([&](QAccessibleInterface* iface) {
        return iface->role() == QAccessible::CheckBox && iface->text(QAccessible::Name) == "Task content previews" &&
               iface->state().checked != before;
    });
    EXPECT_NE(after, nullptr);
    const QString key = "workspace.showConversationDescriptions";
    // Polls the preferences file and not the app, so it passes once the setting has reached the
    // disk, which may be later than the change on screen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedPreferences().contains(key); }, 5000)) << "nothing stored";

    workspace.press(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tasks->state().invisible; }, 5000));
}

TEST_F(WorkspaceAccessibilityTest, TheStatusFilterOpensAsAMenuOfCheckableItems)
{
    ASSERT_NE(waitForList("Tasks"), nullptr);
    QAccessibleInterface* filter = waitFor([](QAccessibleInterface* iface) {
        return iface->object() != nullptr && iface->object()->objectName() == "workspaceQuickActionStatusFilter";
    });
    ASSERT_NE(filter, nullptr);
    EXPECT_FALSE(filter->text(QAccessible::Name).isEmpty());
    AccessibleTree::press(filter);
    // Any showing popup menu matches here; the item sought next by its object name tells that it
    // is the status filter's.
    QAccessibleInterface* menu =
        waitFor([](QAccessibleInterface* iface) { return iface->role() == QAccessible::PopupMenu; });
    ASSERT_NE(menu, nullptr);
    QAccessibleInterface* open = waitFor([](QAccessibleInterface* iface) {
        return iface->role() == QAccessible::MenuItem && iface->object() != nullptr &&
               iface->object()->objectName() == "conversation-status-filter-item-OPEN";
    });
    if (open == nullptr) {
        // Writes the path of everything showing to the log before the assertion below ends the
        // test, so a failure tells what was there in place of the item.
        tree().forEachShowing([](QAccessibleInterface* iface) { qWarning() << AccessibleTree::pathOf(iface); });
    }
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->state().checkable);
    const bool before = open->state().checked;
    AccessibleTree::act(open, QAccessibleActionInterface::toggleAction());
    // Read straight after the action without a wait, so the item has to change its state before
    // the action returns.
    EXPECT_NE(open->state().checked, before);
    EXPECT_FALSE(open->text(QAccessible::Name).isEmpty());
}

// The same polling as the fixture's waitFor, but below the given window, so a match in the main
// window is not taken for one in a dialog. The tree is built again on each try.
QAccessibleInterface* showingIn(QWidget* window, const std::function<bool(QAccessibleInterface*)>& matches)
{
    QAccessibleInterface* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            found = AccessibleTree(window).findShowing(matches);
            return found != nullptr;
        },
        10000);
    return found;
}

auto named(QAccessible::Role role, const QString& name)
{
    // The role and name are captured by value, so the matcher stays valid when it is kept longer
    // than the arguments it was made from.
    return [role, name](QAccessibleInterface* iface) {
        return iface->role() == role && iface->text(QAccessible::Name) == name;
    };
}

// Matches the object name, which a screen reader does not speak. A control can thus be found by
// its key and its spoken name checked separately.
auto keyed(const QString& key)
{
    return [key](QAccessibleInterface* iface) {
        return iface->object() != nullptr && iface->object()->objectName() == key;
    };
}

// Every tile of the drawer is a button whose press does what a click does, and each expandable
// section header a toggle that reads whether it is open; all of them are named.
TEST_F(WorkspaceAccessibilityTest, EveryDrawerTileAndSectionHeaderIsNamedAndWorksThroughItsAction)
{
    ASSERT_NE(waitForList("Tasks"), nullptr);
    workspace.press(Qt::Key_U, Qt::ControlModifier);
    // The switch belongs to the drawer, so once it shows the drawer is open and its tiles can be
    // sought.
    ASSERT_NE(waitFor(named(QAccessible::CheckBox, "Task content previews")), nullptr);

    for (const char* title : {"Theme", "Background image"}) {
        SCOPED_TRACE(title);
        QAccessibleInterface* tile = waitFor(named(QAccessible::Button, title));
        ASSERT_NE(tile, nullptr);
        ASSERT_NE(tile->actionInterface(), nullptr);
        EXPECT_TRUE(tile->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        AccessibleTree::press(tile);
        const auto isMenu = [](QAccessibleInterface* iface) { return iface->role() == QAccessible::PopupMenu; };
        QAccessibleInterface* menu = waitFor(isMenu);
        ASSERT_NE(menu, nullptr) << "the menu did not open";
        auto* surface = qobject_cast<QWidget*>(menu->object());
        ASSERT_NE(surface, nullptr);
        // The key goes to the menu's own widget, because Escape sent to the workspace closes the
        // drawer, and the rest of the test needs it open.
        QTest::keyClick(surface, Qt::Key_Escape);
        // The matcher accepts any popup menu, so the first one must be gone before the next tile
        // is pressed. If the Theme menu were still open, the pass for "Background image" would
        // find it and succeed without a menu of its own.
        ASSERT_TRUE(QTest::qWaitFor([&] { return tree().findShowing(isMenu) == nullptr; }, 5000));
    }

    // Each title is paired with the key of an element inside that section, which must be absent
    // while the section is closed and showing once it is open.
    const std::pair<const char*, const char*> sections[] = {{"App directories", "drawerAppDirectoriesContent"},
                                                            {"Legal", "drawerPrivacyPolicyTile"}};
    for (const auto& [title, shownKey] : sections) {
        SCOPED_TRACE(title);
        QAccessibleInterface* header = waitFor(named(QAccessible::Button, title));
        ASSERT_NE(header, nullptr);
        EXPECT_TRUE(header->state().checkable);
        EXPECT_TRUE(header->state().expandable);
        EXPECT_FALSE(header->state().checked) << "the section starts closed";
        EXPECT_TRUE(header->state().collapsed);
        EXPECT_EQ(tree().findShowing(keyed(shownKey)), nullptr);
        // The header goes from closed to open by the toggle action, to closed by a press and to
        // open by another press, so both actions are tried. The section is left open on purpose:
        // the sweep for names and the badge check after the loop cover its contents only then.
        AccessibleTree::act(header, QAccessibleActionInterface::toggleAction());
        EXPECT_TRUE(QTest::qWaitFor([&] { return header->state().checked && header->state().expanded; }, 5000))
            << "the toggle did not open it";
        EXPECT_NE(waitFor(keyed(shownKey)), nullptr);
        AccessibleTree::press(header);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !header->state().checked; }, 5000)) << "the press did not close it";
        AccessibleTree::press(header);
        EXPECT_TRUE(QTest::qWaitFor([&] { return header->state().checked; }, 5000));
    }
    const QStringList unnamed = unnamedControls(tree());
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join('\n').toStdString();

    // With every section open, every badge's symbol is one the fonts draw (or drawn in code).
    for (const DrawerTileBadge* badge : workspace.running.window->findChildren<DrawerTileBadge*>()) {
        // Hidden badges are skipped, as are those with an empty symbol, which have no text for a
        // font to draw.
        if (badge->isVisible() && !badge->symbol().isEmpty()) {
            QFont font = badge->font();
            font.setPixelSize(15);
            EXPECT_TRUE(testing::fontsDraw(badge->symbol(), font)) << badge->symbol().toStdString();
        }
    }
}

// The snippet library's filter and the snippet editor's fields are read by their names, not as
// bare text fields.
TEST_F(WorkspaceAccessibilityTest, TheSnippetLibraryAndEditorNameTheirFields)
{
    QAccessibleInterface* release = waitForItem(waitForList("Tasks"), "Write the release notes, ");
    ASSERT_NE(release, nullptr);
    AccessibleTree::press(release);
    // The snippets button is sought once the opened task shows its timeline, so the composer it
    // belongs to has had time to appear.
    ASSERT_NE(waitForList("Prompt timeline"), nullptr);
    QAccessibleInterface* snippets = waitFor(keyed("composerSnippetsButton"));
    ASSERT_NE(snippets, nullptr);
    AccessibleTree::press(snippets);
    auto* library = ShownWorkspace::waitForDialog<SnippetLibrarySheet>("snippetLibrarySheet");
    ASSERT_NE(library, nullptr);
    QAccessibleInterface* filter = showingIn(library, keyed("snippetLibraryFilterField"));
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->text(QAccessible::Name), "Filter snippets");
    // The sheet is swept through a tree of its own, before the editor opens on top of it. The same
    // variable takes the editor's result later.
    QStringList unnamed = unnamedControls(AccessibleTree(library));
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join('\n').toStdString();

    QAccessibleInterface* newSnippet = showingIn(library, keyed("snippetLibraryNewButton"));
    ASSERT_NE(newSnippet, nullptr);
    AccessibleTree::press(newSnippet);
    auto* editor = ShownWorkspace::waitForDialog<SnippetEditorDialog>("snippetEditorDialog");
    ASSERT_NE(editor, nullptr);
    const std::pair<const char*, const char*> fields[] = {{"snippetEditorTitleField", "Title"},
                                                          {"snippetEditorContentField", "Snippet content"},
                                                          {"snippetEditorIncludeOrderField", "Include order"}};
    // The include order shows while the snippet goes into new prompts.
    QAccessibleInterface* include = showingIn(editor, keyed("snippetEditorIncludeSwitch"));
    ASSERT_NE(include, nullptr);
    // The switch is toggled only when it is off. A toggle made regardless would turn an included
    // snippet off and hide the order field that the loop below looks for.
    if (!include->state().checked) {
        AccessibleTree::act(include, QAccessibleActionInterface::toggleAction());
    }
    for (const auto& [key, name] : fields) {
        SCOPED_TRACE(key);
        QAccessibleInterface* field = showingIn(editor, keyed(key));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(QAccessible::Name), name);
    }
    // The loop above has already found this field and would have ended the test otherwise, so the
    // result is used without a null check.
    EXPECT_FALSE(AccessibleTree(editor)
                     .findShowing(keyed("snippetEditorContentField"))
                     ->text(QAccessible::Description)
                     .isEmpty());
    unnamed = unnamedControls(AccessibleTree(editor));
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join('\n').toStdString();
    // The dialogs are closed in the reverse of the order they were opened, the editor before the
    // library it was opened from.
    editor->reject();
    library->reject();
}

// The tag search lists its results under a name, and the task list's pin is read as what it does.
TEST_F(WorkspaceAccessibilityTest, TheTagSearchNamesItsResultsAndAPinReadsAsUnpinConversation)
{
    testing::TaskRowsWriter library(*workspace.app);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    library.insert(
        testing::Task{.id = "pinned", .status = "OPEN", .activity = now, .pinned = true, .title = "Pinned plan"});
    library.sql(QStringLiteral("INSERT INTO tags (id, name, normalized_name, created_at, updated_at) "
                               "VALUES ('tag-release', 'release', 'release', 0, 0)"));
    // The test inserts no p1 itself, so this id has to match a prompt of the library written in
    // SetUp. If that one were renamed, the search below would stay without results.
    library.sql(
        QStringLiteral("INSERT INTO dialog_tags (dialog_id, tag_id, created_at) VALUES ('p1', 'tag-release', 0)"));

    QAccessibleInterface* pinned = waitForItem(waitForList("Tasks"), "Pinned plan");
    ASSERT_NE(pinned, nullptr);
    // The pin is sought among the row's children, so it has to be a named element of its own and
    // not just part of the row's text.
    QAccessibleInterface* unpin =
        AccessibleTree::childNamed(pinned, [](const QString& name) { return name == "Unpin conversation"; });
    ASSERT_NE(unpin, nullptr);
    EXPECT_EQ(unpin->role(), QAccessible::Button);

    QAccessibleInterface* tags = waitFor(keyed("workspaceSidebarTagSearchButton"));
    ASSERT_NE(tags, nullptr);
    AccessibleTree::press(tags);
    auto* sheet = ShownWorkspace::waitForDialog<TagSearchSheet>("tagSearchSheet");
    ASSERT_NE(sheet, nullptr);
    QAccessibleInterface* chip = showingIn(sheet, [](QAccessibleInterface* iface) {
        // An action interface is required besides the name, because the next step toggles the chip
        // and another element could carry the same text without being operable.
        return iface->text(QAccessible::Name) == "#release" && iface->actionInterface() != nullptr;
    });
    ASSERT_NE(chip, nullptr);
    AccessibleTree::act(chip, QAccessibleActionInterface::toggleAction());
    QAccessibleInterface* results = showingIn(sheet, named(QAccessible::List, "Prompts with the selected tags"));
    ASSERT_NE(results, nullptr);
    // The list can show before its rows have been read, so the rows are waited for separately from
    // the list.
    EXPECT_TRUE(QTest::qWaitFor([&] { return results->childCount() > 0; }, 5000));
    const QStringList unnamed = unnamedControls(AccessibleTree(sheet));
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join('\n').toStdString();
    sheet->reject();
}

} // namespace
} // namespace quillory
