#include "app/shown_workspace.h"
#include "app/task_rows_writer.h"
#include "application/notepad/notepad_mode_bridge.h"
#include "application/notepad/notepad_mode_parts.h"
#include "application/workspace/workspace_screen_controller.h"
#include "presentation/kanban/workspace_board_host.h"
#include "presentation/workspace/workspace_screen.h"

#include <QAbstractButton>
#include <QStackedLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::ShownWorkspace;

// Leaving notepad mode shows the empty transition surface from the moment notepad goes until the
// workspace's view is back (its task, its board), so the main view never shows as it was before
// notepad mode in between; then the main view (or the board it was entered from) shows.
TEST(WorkspaceModeTransitionTest, LeavingNotepadModeShowsTheTransitionSurfaceUntilTheViewIsBack)
{
    ShownWorkspace shown(1280);
    ASSERT_NE(shown.app, nullptr);
    testing::TaskRowsWriter(*shown.app).insertSmallLibrary(QDateTime::currentMSecsSinceEpoch());
    WorkspaceScreen& screen = shown.app->screen();
    auto* stack = qobject_cast<QStackedLayout*>(screen.layout());
    ASSERT_NE(stack, nullptr);
    NotepadModeBridge& bridge = shown.app->notepad().bridge();
    QWidget* transition = shown.find(QStringLiteral("workspaceModeTransitionSurface"));
    ASSERT_NE(transition, nullptr);

    for (const bool fromBoard : {false, true}) {
        SCOPED_TRACE(fromBoard ? "entered from the board" : "entered from the main view");
        if (fromBoard) {
            shown.app->controller().openKanbanBoard();
        }
        auto* entry = shown.find<QAbstractButton>(QStringLiteral("notepadModeEntryButton"));
        if (fromBoard) {
            // The board has no entry button: its global shortcut enters.
            shown.press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        } else {
            ASSERT_NE(entry, nullptr);
            QTest::mouseClick(entry, Qt::LeftButton);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return bridge.isNotepadMode() && !bridge.isTransitioning(); }, 10000));
        ASSERT_NE(screen.notepadScreen(), nullptr);

        // Every page the screen brings up while leaving, and what the transition covered.
        QList<QWidget*> pages;
        bool coveredWhileLeaving = true;
        const QMetaObject::Connection watch = QObject::connect(stack, &QStackedLayout::currentChanged, [&] {
            pages.append(stack->currentWidget());
            if (bridge.isLeavingNotepadMode() && stack->currentWidget() != transition->parentWidget()) {
                coveredWhileLeaving = false;
            }
        });
        shown.press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !bridge.isNotepadMode() && !bridge.isTransitioning(); }, 10000));
        QObject::disconnect(watch);

        ASSERT_FALSE(pages.isEmpty());
        EXPECT_EQ(pages.first(), transition->parentWidget()) << "the transition surface came first";
        EXPECT_TRUE(coveredWhileLeaving) << "another page showed while notepad mode was being left";
        EXPECT_FALSE(screen.isShowingModeTransition());
        EXPECT_FALSE(transition->isVisible());
        EXPECT_EQ(stack->currentWidget() == static_cast<QWidget*>(&screen.boardHost()), fromBoard);
        if (!fromBoard) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return entry->isVisible(); }, 2000)) << "the entry button is back";
        }
    }
}

} // namespace
} // namespace quillory
