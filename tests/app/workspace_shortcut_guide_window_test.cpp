#include "app/running_app.h"
#include "app/shown_workspace.h"
#include "app/workspace_scoped_app.h"
#include "application/workspace/workspace_screen_controller.h"
#include "presentation/workspace/guide/workspace_shortcut_guide_row.h"
#include "presentation/workspace/guide/workspace_shortcuts_overlay.h"
#include "presentation/workspace/workspace_overlay_host.h"
#include "presentation/workspace/workspace_screen.h"
#include "support/kept_pictures.h"
#include "support/manual_clock.h"

#include <QDialog>
#include <QLabel>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::ManualClock;
using testing::ShownWorkspace;

// The guide's key: Control, the key its texts name (Qt reports Command as Control on macOS).
void controlDown(QWindow* window)
{
    QTest::simulateEvent(window, true, Qt::Key_Control, Qt::ControlModifier, QString(), false);
}

void controlUp(QWindow* window)
{
    QTest::simulateEvent(window, false, Qt::Key_Control, Qt::NoModifier, QString(), false);
}

// The guide tells a tap from a hold by the program's clock; a manual one keeps a busy machine's
// pauses between two simulated keys from turning a tap into a hold.
struct GuideWorkspace {
    ManualClock clock;
    ShownWorkspace workspace{1200, [this](QuilloryApp::Options& options) { options.clock = &clock; }};
};

TEST(WorkspaceShortcutGuideWindowTest, ADoubleTapOfControlShowsTheMainViewGuideWhileHeld)
{
    GuideWorkspace guide;
    ShownWorkspace& workspace = guide.workspace;
    ASSERT_NE(workspace.app, nullptr);
    WorkspaceScreen& screen = workspace.app->screen();
    auto* overlay = screen.findChild<WorkspaceShortcutsOverlay*>("workspaceShortcutsOverlayArea");
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->isVisible());

    controlDown(workspace.window());
    controlUp(workspace.window());
    controlDown(workspace.window());
    ASSERT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), screen.rect()) << "the guide covers the whole workspace";
    const QWidget* panel = overlay->findChild<QWidget*>("workspaceShortcutsOverlay");
    ASSERT_NE(panel, nullptr);
    EXPECT_LE(panel->width(), WorkspaceShortcutsOverlay::maxPanelWidth);
    EXPECT_EQ(overlay->findChild<QLabel*>("workspaceShortcutsOverlayTitle")->text(), "Main view shortcuts");
    EXPECT_EQ(overlay->findChild<QLabel*>("workspaceShortcutsOverlayReleaseHint")->text(),
              "Release " + primaryShortcutModifierLabel(overlay->platform()) + " to close");
    // Three columns at this width: Modes and Task; Search & Views and Prompt; List & Filters.
    EXPECT_EQ(overlay->columnTitles(),
              (std::vector<QStringList>{{"Modes", "Task"}, {"Search & Views", "Prompt"}, {"List & Filters"}}));
    // Without a task the task and prompt shortcuts are drawn faded.
    const auto* rename =
        overlay->findChild<WorkspaceShortcutGuideRow*>("workspaceShortcutGuideRow-main.renameConversation");
    ASSERT_NE(rename, nullptr);
    EXPECT_FALSE(rename->isItemEnabled());
    EXPECT_EQ(rename->chordTokens(), (std::vector<QStringList>{{"Ctrl", "R"}}));

    // Other shortcuts keep working under the guide.
    workspace.press(Qt::Key_Minus, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(workspace.app->controller().isDesktopLeftPaneCollapsed());
    EXPECT_TRUE(overlay->isVisible());

    if (testing::picturesToLookAtWanted()) {
        QTest::qWait(150);
        testing::keepPictureToLookAt(*workspace.running.window, QStringLiteral("kb_guide.png"));
    }
    controlUp(workspace.window());
    EXPECT_FALSE(overlay->isVisible());
}

// The gesture is the window's from the moment it appears: a double tap made while the library
// still opens, held, shows the guide as soon as the workspace is up, and releasing closes it.
TEST(WorkspaceShortcutGuideWindowTest, ADoubleTapWhileTheWorkspaceLoadsShowsTheGuideOnceItIsUp)
{
    ManualClock clock;
    testing::RunningApp running({}, [&clock](QuilloryApp::Options& options) { options.clock = &clock; });
    QWindow* window = running.window->windowHandle();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(running.window->findChild<WorkspaceScopedApp*>(), nullptr) << "the workspace is still loading";

    controlDown(window);
    controlUp(window);
    controlDown(window);
    WorkspaceScopedApp* app = running.shownWorkspace();
    ASSERT_NE(app, nullptr);
    auto* overlay = app->screen().findChild<WorkspaceShortcutsOverlay*>("workspaceShortcutsOverlayArea");
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return overlay->isVisible(); }, 2000));
    EXPECT_EQ(overlay->findChild<QLabel*>("workspaceShortcutsOverlayTitle")->text(), "Main view shortcuts");
    controlUp(window);
    EXPECT_FALSE(overlay->isVisible());
}

TEST(WorkspaceShortcutGuideWindowTest, AHeldControlShowsNothingAndADialogClosesAShownGuide)
{
    GuideWorkspace guide;
    ShownWorkspace& workspace = guide.workspace;
    ASSERT_NE(workspace.app, nullptr);
    auto* overlay = workspace.app->screen().findChild<WorkspaceShortcutsOverlay*>("workspaceShortcutsOverlayArea");

    controlDown(workspace.window());
    guide.clock.advance(300);
    controlUp(workspace.window());
    controlDown(workspace.window());
    EXPECT_FALSE(overlay->isVisible()) << "a hold is no tap";
    controlUp(workspace.window());
    // That short press was a tap of its own; let its double-tap window pass.
    guide.clock.advance(400);

    controlDown(workspace.window());
    controlUp(workspace.window());
    controlDown(workspace.window());
    ASSERT_TRUE(overlay->isVisible());
    QDialog dialog(workspace.running.window.get());
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::simulateEvent(dialog.windowHandle(), true, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"), false);
    EXPECT_FALSE(overlay->isVisible());
    dialog.close();
}

} // namespace
} // namespace quillory
