/*
 * Opens the navigation drawer in a running workspace, by shortcut or by the sidebar button, and
 * clicks through its tiles. The fixture waits for the slide-in to end, finds tiles by object name
 * and scrolls them into view before clicking. Results are then read in several places: the drawer
 * itself, the workspace controller, the toast and the preferences file on disk. Settings reach the
 * file some time after the click, so the tests poll for them. Some tiles leave the drawer open and
 * others close it, and the tests check which.
 */
#include "app/shown_workspace.h"
#include "app/storage_scope.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/services/update/update_build_settings.h"
#include "application/services/update/update_notification_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "presentation/update/update_check_action.h"
#include "presentation/workspace/drawer/drawer_menu_tile.h"
#include "presentation/workspace/drawer/drawer_shortcut_hint_card.h"
#include "presentation/workspace/drawer/workspace_navigation_drawer.h"
#include "presentation/workspace/guide/shortcut_guide_platform.h"
#include "presentation/workspace/workspace_overlay_host.h"
#include "presentation/workspace/workspace_screen.h"
#include "support/kept_pictures.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include <QPointer>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::ShownWorkspace;

// Holds the helpers the tests share. Each test creates its own ShownWorkspace, so no window or
// drawer carries over from one to the next.
class WorkspaceNavigationDrawerTest : public ::testing::Test {
protected:
    // The toast controller is a single instance for the whole process, so a toast left by one test
    // could otherwise be read by the next.
    void TearDown() override { AppToastController::instance().clear(); }

    // Expects a closed drawer, since it checks that the shortcut leaves it open. It uses EXPECT
    // because the ASSERT macros return without a value and cannot stand in a function that returns
    // a reference; after a failure the caller therefore still gets the drawer and carries on.
    WorkspaceNavigationDrawer& openDrawer(ShownWorkspace& workspace)
    {
        WorkspaceNavigationDrawer& drawer = workspace.app->screen().overlays().drawer();
        workspace.press(Qt::Key_U, Qt::ControlModifier);
        EXPECT_TRUE(drawer.isOpen());
        // It slides in from the right edge; a click lands where the user sees the tile.
        EXPECT_TRUE(QTest::qWaitFor([&] { return settled(drawer); }, 2000));
        return drawer;
    }

    // True once the panel's right edge meets the drawer's. Both sides use QRect::right(), which is
    // left + width - 1, so in a drawer 1200 wide both read 1199 when the slide has ended.
    static bool settled(const WorkspaceNavigationDrawer& drawer)
    {
        return drawer.panel()->geometry().right() == drawer.rect().right();
    }

    // Searches the whole tree under the drawer and returns null when there is no such tile, which
    // one test uses to show that a tile is not offered.
    static DrawerMenuTile* tile(const WorkspaceNavigationDrawer& drawer, const QString& key)
    {
        return drawer.findChild<DrawerMenuTile*>(key);
    }

    // Scrolls the widget into view, as the user would, and clicks its centre.
    static void click(QWidget* widget)
    {
        // A failed assertion here leaves this helper but not the calling test, which goes on to
        // its next check.
        ASSERT_NE(widget, nullptr);
        // Climbs to the nearest scroll area and stops there. A widget outside any scroll area,
        // such as the sidebar button, is clicked where it is.
        for (QWidget* at = widget->parentWidget(); at != nullptr; at = at->parentWidget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(at)) {
                scroll->ensureWidgetVisible(widget);
                break;
            }
        }
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
    }

    // The stored preferences as JSON, read from the file the program writes.
    static QJsonObject stored(const ShownWorkspace& workspace)
    {
        // Reads the file afresh on each call so that it can be polled. A file that is not there
        // yet or does not hold valid JSON gives an empty object, so a poll simply tries again.
        QFile file(workspace.running.preferencesPath());
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QJsonDocument::fromJson(file.readAll()).object();
    }
};

// The texts are those of a fresh set of preferences. Subtitles that describe a current value, such
// as those for the pane width or the notes position, would differ after a change.
TEST_F(WorkspaceNavigationDrawerTest, OpensFromTheKeyboardWithItsSectionsAndTiles)
{
    ShownWorkspace workspace(1200);
    ASSERT_NE(workspace.app, nullptr);
    WorkspaceNavigationDrawer& drawer = openDrawer(workspace);
    ASSERT_TRUE(drawer.isVisible());
    EXPECT_EQ(drawer.panel()->width(), WorkspaceNavigationDrawer::panelWidth);

    auto* hint = drawer.findChild<DrawerShortcutHintCard*>("drawerShortcutsHintCard");
    ASSERT_NE(hint, nullptr);
    // The modifier's name comes from the same platform helpers the shortcut guide uses, so the
    // expected text fits the system the test runs on.
    EXPECT_EQ(hint->text(), "Double-tap and hold " + primaryShortcutModifierLabel(currentShortcutGuidePlatform()) +
                                " to reveal the shortcuts for the current view");
    const struct {
        const char* key;
        const char* title;
        const char* subtitle;
    } tiles[] = {
        {"drawerRenameProjectTile", "Rename a project", ""},
        {"drawerDeleteProjectTile", "Delete a project", ""},
        {"drawerBackupDataTile", "Backup data", "Create a backup ZIP of local data"},
        {"drawerImportBackupTile", "Import backup", "Replace local data from a backup ZIP"},
        {"drawerSyncAccountTile", "Sync account", "Register, log in, log out, and inspect the current sync session"},
        {"drawerCheckForUpdatesTile", "Check for updates", "Look for a new desktop app version"},
        {"drawerLeftPaneWidthTile", "Left pane width", "Keep today's sidebar width"},
        {"drawerSwitchTile-workspace.statusSeparatorVisibility", "Disable status separator",
         "Hide separators between statuses"},
        {"drawerSwitchTile-workspace.showConversationDescriptions", "Task content previews",
         "Hide prompt previews below each task"},
        {"drawerStatusColorsTile", "Change status colors",
         "Customize the color used for each task status across the app"},
        {"drawerTaskNotesPlacementTile", "Task notes position", "Show after task prompts"},
    };
    // A missing tile ends the test, because its texts could not be read; a wrong text is noted and
    // the loop continues. The trace names the tile in either case.
    for (const auto& expected : tiles) {
        SCOPED_TRACE(expected.key);
        const DrawerMenuTile* found = tile(drawer, QString::fromLatin1(expected.key));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->title(), expected.title);
        EXPECT_EQ(found->subtitle(), expected.subtitle);
    }
    for (const char* key : {"drawerSectionSeparator-projectSettings", "drawerSectionSeparator-accountSettings",
                            "drawerSectionSeparator-uiSettings"}) {
        EXPECT_NE(drawer.findChild<QWidget*>(QString::fromLatin1(key)), nullptr) << key;
    }
    // Runs only when pictures are asked for and checks nothing; the pause lets the window finish
    // painting.
    if (testing::picturesToLookAtWanted()) {
        QTest::qWait(300);
        testing::keepPictureToLookAt(*workspace.running.window, QStringLiteral("kb_drawer.png"));
    }

    workspace.press(Qt::Key_Escape);
    EXPECT_FALSE(drawer.isOpen());
    // Escape has just closed the drawer, so it is opened anew to try the second way of closing it.
    // The click at x = 20 falls on the shade, because the panel sits at the right edge.
    openDrawer(workspace);
    // A click on the shade beside the panel closes it too.
    QTest::mouseClick(&drawer, Qt::LeftButton, {}, QPoint(20, 300));
    EXPECT_FALSE(drawer.isOpen());
}

// Settings, backups and updates are found without knowing the shortcut.
TEST_F(WorkspaceNavigationDrawerTest, TheSidebarHeadersNavigationButtonOpensTheDrawer)
{
    ShownWorkspace workspace(1200);
    ASSERT_NE(workspace.app, nullptr);
    WorkspaceNavigationDrawer& drawer = workspace.app->screen().overlays().drawer();
    auto* button = workspace.app->screen().findChild<QToolButton*>("workspaceSidebarOpenNavigationButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), "Open navigation");
    EXPECT_EQ(button->accessibleName(), "Open navigation");
    ASSERT_TRUE(button->isVisible());
    // Makes sure that the open state seen after the click comes from the click.
    EXPECT_FALSE(drawer.isOpen());
    click(button);
    EXPECT_TRUE(drawer.isOpen());
}

TEST_F(WorkspaceNavigationDrawerTest, SwitchesStoreTheirSettingAndLeaveTheDrawerOpen)
{
    ShownWorkspace workspace(1200);
    ASSERT_NE(workspace.app, nullptr);
    WorkspaceNavigationDrawer& drawer = openDrawer(workspace);
    // The same string is the key in the preferences file and the end of the tile's object name.
    const QString key = QStringLiteral("workspace.statusSeparatorVisibility");
    click(tile(drawer, "drawerSwitchTile-" + key));
    EXPECT_TRUE(drawer.isOpen());
    // "Disable" on stores the visibility off, as a JSON boolean.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored(workspace).contains(key); }, 3000));
    EXPECT_EQ(stored(workspace).value(key), QJsonValue(false));
    EXPECT_FALSE(workspace.app->controller().drawerPreferences().statusSeparatorVisibility);

    // This switch is worded the other way round from the one above: turning it on stores true. Its
    // subtitle tells the current state, so it goes from "Hide" to "Show" with the click, before
    // the file is known to be written.
    click(tile(drawer, "drawerSwitchTile-workspace.showConversationDescriptions"));
    EXPECT_EQ(tile(drawer, "drawerSwitchTile-workspace.showConversationDescriptions")->subtitle(),
              "Show prompt previews below each task");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return stored(workspace).value("workspace.showConversationDescriptions") == QJsonValue(true); }, 3000));
}

// Hide changes the controller's state without storing anything, while Wide both brings the pane
// back and stores a width. The test takes them in that order, so that the key's absence can be
// checked before a width is written.
TEST_F(WorkspaceNavigationDrawerTest, LeftPaneWidthHidesForTheSessionAndStoresAWidth)
{
    ShownWorkspace workspace(1200);
    ASSERT_NE(workspace.app, nullptr);
    WorkspaceNavigationDrawer& drawer = openDrawer(workspace);
    const QString key = QStringLiteral("workspace.desktopLeftPaneWidth");

    click(drawer.findChild<QPushButton*>("drawerLeftPaneWidthTile-Hide"));
    EXPECT_TRUE(workspace.app->controller().isDesktopLeftPaneCollapsed());
    EXPECT_EQ(tile(drawer, "drawerLeftPaneWidthTile")->subtitle(),
              "Hide the task list and app header for this session");
    EXPECT_TRUE(drawer.findChild<QPushButton*>("drawerLeftPaneWidthTile-Hide")->isChecked());
    // Gives a mistaken write time to reach the file before its absence is checked.
    QTest::qWait(100);
    EXPECT_FALSE(stored(workspace).contains(key)) << "hiding is for this session only";

    click(drawer.findChild<QPushButton*>("drawerLeftPaneWidthTile-Wide"));
    EXPECT_FALSE(workspace.app->controller().isDesktopLeftPaneCollapsed());
    // The width is stored under a name, "wide", and not as a number of pixels.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored(workspace).value(key) == QJsonValue("wide"); }, 3000));
}

TEST_F(WorkspaceNavigationDrawerTest, ANarrowWindowOffersNoLeftPaneWidth)
{
    ShownWorkspace workspace(979);
    ASSERT_NE(workspace.app, nullptr);
    // The drawer is opened only after the screen has taken on the narrow width, so that its tiles
    // are those for that width.
    ASSERT_TRUE(QTest::qWaitFor([&] { return workspace.app->screen().width() == 979; }, 2000));
    WorkspaceNavigationDrawer& drawer = openDrawer(workspace);
    EXPECT_EQ(tile(drawer, "drawerLeftPaneWidthTile"), nullptr);
    // Another settings tile is present, so the missing one is not just the sign of an empty
    // drawer.
    EXPECT_NE(tile(drawer, "drawerTaskNotesPlacementTile"), nullptr);
}

TEST_F(WorkspaceNavigationDrawerTest, ThemeAndWallpaperShortcutsOpenTheDrawersMenus)
{
    ShownWorkspace workspace(1200);
    ASSERT_NE(workspace.app, nullptr);
    WorkspaceNavigationDrawer& drawer = workspace.app->screen().overlays().drawer();
    // Searches from the window, not the drawer, so it finds the menu wherever it is parented. A
    // menu that does not exist and one that is hidden both count as not shown.
    const auto menuShown = [&](const char* key) {
        const QWidget* menu = workspace.running.window->findChild<QWidget*>(QString::fromLatin1(key));
        return menu != nullptr && menu->isVisible();
    };
    // Shift+0 arrives as ")" on a US layout.
    workspace.press(Qt::Key_ParenRight, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(drawer.isOpen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled(drawer); }, 2000));
    EXPECT_NE(drawer.findChild<QWidget*>("drawerThemeMenuButton"), nullptr);
    // From a closed drawer the menu has to be waited for, unlike the second menu below, which is
    // checked without a wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return menuShown("drawerThemeMenu"); }, 2000));
    // Escape goes to the widget that has the focus, so it reaches the open menu and not the
    // workspace window. The drawer stays open for the next shortcut.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menuShown("drawerThemeMenu"); }, 2000));

    // With the drawer open the menu opens at once.
    workspace.press(Qt::Key_ParenLeft, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(menuShown("drawerBackgroundImageMenu"));
}

TEST_F(WorkspaceNavigationDrawerTest, CheckForUpdatesClosesTheDrawerAndTellsTheOutcome)
{
    ShownWorkspace workspace(1200);
    ASSERT_NE(workspace.app, nullptr);
    WorkspaceNavigationDrawer& drawer = openDrawer(workspace);
    click(tile(drawer, "drawerCheckForUpdatesTile"));
    EXPECT_FALSE(drawer.isOpen());
    // This build has no update site, so the service's status is told at once: not configured,
    // which is no broken configuration.
    const std::optional<QString> expected =
        UpdateCheckAction::statusMessage(workspace.app->workspace().storage().updates());
    ASSERT_TRUE(expected.has_value());
    if (UpdateBuildSettings::current().siteBaseUrl.isEmpty()) {
        EXPECT_EQ(*expected, "Updates are not configured for this build.");
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return ShownWorkspace::toast() == *expected; }, 3000))
        << ShownWorkspace::toast().toStdString();
}

// The project flows open over the drawer, which stays open behind them.
TEST_F(WorkspaceNavigationDrawerTest, TheProjectTilesOpenTheirFlowsAndLeaveTheDrawerOpen)
{
    ShownWorkspace workspace(1200);
    ASSERT_NE(workspace.app, nullptr);
    WorkspaceNavigationDrawer& drawer = openDrawer(workspace);
    // The second round clicks in the drawer the first one left open, so it depends on the first
    // dialog being gone.
    for (const char* key : {"drawerRenameProjectTile", "drawerDeleteProjectTile"}) {
        SCOPED_TRACE(key);
        click(tile(drawer, QString::fromLatin1(key)));
        // A new library has no project of its own: the flow says so.
        const QString dialogKey = QString::fromLatin1(key) == QLatin1String("drawerRenameProjectTile")
                                      ? QStringLiteral("renameProjectEmptyDialog")
                                      : QStringLiteral("deleteProjectEmptyDialog");
        // A QPointer turns null when its widget is deleted, so the closing check below can tell a
        // destroyed dialog from a hidden one without touching freed memory.
        QPointer<QWidget> dialog;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                dialog = workspace.running.window->findChild<QWidget*>(dialogKey);
                return dialog != nullptr && dialog->isVisible();
            },
            3000));
        EXPECT_TRUE(drawer.isOpen());
        QTest::keyClick(dialog, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull() || !dialog->isVisible(); }, 3000));
    }
}

// The status colours open as a page over the whole window, which Escape takes away again.
TEST_F(WorkspaceNavigationDrawerTest, ChangeStatusColorsClosesTheDrawerAndCoversTheWindow)
{
    ShownWorkspace workspace(1200);
    ASSERT_NE(workspace.app, nullptr);
    WorkspaceNavigationDrawer& drawer = openDrawer(workspace);
    click(tile(drawer, "drawerStatusColorsTile"));
    EXPECT_FALSE(drawer.isOpen());
    QPointer<QWidget> page;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Looked up again on each poll, since the page may not exist yet when the click
            // returns.
            page = workspace.running.window->findChild<QWidget*>(QStringLiteral("status-color-settings-screen"));
            return page != nullptr && page->isVisible();
        },
        3000));
    // The page's geometry is in its parent's coordinates, so equality with the parent's rect means
    // that it covers the parent fully.
    EXPECT_EQ(page->geometry(), page->parentWidget()->rect());
    // The workspace under the page takes no shortcut, neither the left pane's nor the drawer's.
    workspace.press(Qt::Key_Minus, Qt::ControlModifier | Qt::AltModifier);
    workspace.press(Qt::Key_U, Qt::ControlModifier);
    EXPECT_FALSE(workspace.app->controller().isDesktopLeftPaneCollapsed());
    EXPECT_FALSE(drawer.isOpen());
    // Sent to the page itself. Afterwards the page may be deleted or merely hidden, and either
    // counts as closed.
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.isNull() || !page->isVisible(); }, 3000));
}

} // namespace
} // namespace quillory
