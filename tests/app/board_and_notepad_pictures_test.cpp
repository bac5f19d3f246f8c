/*
 * Fills a real workspace window with six made-up tasks, then pictures its kanban board and its
 * notepad mode, each in two themes. The fixture writes the rows and waits until the sidebar's
 * model has them; the test then takes that one window through the board, back out of it and into
 * the notepad, so each view must be settled before the next is asked for. One helper switches the
 * theme, runs the view's own check and grabs the window. Besides keeping the pictures, the run
 * checks their size, that the themes differ, and that the board's segment buttons can be read.
 */
#include "app/application_scope.h"
#include "app/quillory_app.h"
#include "app/shown_text_contrast.h"
#include "app/shown_workspace.h"
#include "app/task_rows_writer.h"
#include "app/theme_arrival.h"
#include "app/workspace_scoped_app.h"
#include "application/notepad/notepad_mode_bridge.h"
#include "application/notepad/notepad_mode_controller.h"
#include "application/notepad/notepad_mode_parts.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/prompt_session.h"
#include "application/services/theme/app_theme_controller.h"
#include "application/services/wallpaper/app_background_image_controller.h"
#include "application/workspace/sidebar/sidebar_entry_list_model.h"
#include "application/workspace/sidebar/sidebar_task_list_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/kanban/conversation_kanban_board.h"
#include "presentation/notepad/notepad_mode_screen.h"
#include "presentation/workspace/workspace_screen.h"
#include "support/kept_pictures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace quillory {
namespace {

using testing::Task;

// The board and notepad mode as the README shows them, in a light and a dark theme: a small
// library of tasks in every column, two of them open as notepad tabs. scripts/screenshots.sh sets
// QUILLORY_SCREENSHOT_DIR to keep the pictures.
struct PicturedWindow {
    // A constructor has no result to return, so its outcome stays in `shown.app` and `ready`; a
    // test asserts both before it uses anything else here.
    PicturedWindow()
        : shown(1400)
    {
        if (shown.app == nullptr) {
            return;
        }
        // The same 1400 x 860 is expected of every picture in the test, and its centre is the
        // pixel compared there, so the three change together.
        shown.running.window->resize(1400, 860);
        testing::TaskRowsWriter library(*shown.app);
        // The clock is read once, so the gaps between the rows' times are exact: t2 is the newest
        // at 5 minutes, then t1, t3, t4, t5, and t6 is the oldest at 50 hours.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const qint64 hour = 3'600'000;
        library.insert(
            Task{.id = "t1", .status = "OPEN", .activity = now - 2 * hour, .title = "Release checklist for 2.4"});
        library.insert(Task{.id = "t2",
                            .status = "EXECUTING",
                            .activity = now - 5 * 60'000,
                            .title = "Refactor the sync outbox batching"});
        library.insert(Task{
            .id = "t3", .status = "OPEN", .activity = now - 3 * hour, .title = "Write migration notes for the schema"});
        library.insert(
            Task{.id = "t4", .status = "DRAFT", .activity = now - 26 * hour, .title = "Onboarding prompt ideas"});
        library.insert(Task{.id = "t5",
                            .status = "DONE",
                            .activity = now - 30 * hour,
                            .completedAt = now - 30 * hour,
                            .title = "Fix flaky attachment import test"});
        library.insert(Task{
            .id = "t6", .status = "REJECTED", .activity = now - 50 * hour, .title = "Rewrite the updater in Rust"});
        // The later prompt of t2 has the task's own activity time, 5 minutes ago, and t1's single
        // prompt likewise 2 hours ago, so tasks and prompts tell one story.
        library.insertPrompt("t2", "p1", "DONE",
                             "Map where the outbox batches its mutations and list every place that flushes it.", 1,
                             now - hour);
        library.insertPrompt("t2", "p2", "EXECUTING",
                             "Refactor the batching so one flush sends at most 200 mutations,\nand keep the order.", 2,
                             now - 5 * 60'000);
        library.insertPrompt("t1", "p3", "OPEN", "List what must pass before 2.4 ships.", 1, now - 2 * hour);
        // t6 is written last, so its row stands for the whole library having arrived. On a timeout
        // `ready` stays false.
        SidebarEntryListModel& model = shown.app->controller().taskList().model();
        ready = QTest::qWaitFor([&] { return model.rowOfConversation("t6") >= 0; }, 10000);
    }

    // These accessors follow `shown.app` and the running program unchecked, so they are for use
    // only after `shown.app` was found non-null.
    WorkspaceScreenController& screen() const { return shown.app->controller(); }
    AppThemeController& themes() const { return shown.running.app->scope().theme(); }
    AppBackgroundImageController& wallpapers() const { return shown.running.app->scope().wallpaper(); }
    const AppThemeData& theme() const { return AppAppearance::themeOf(&shown.app->screen()); }

    bool show(AppThemeId id)
    {
        themes().selectTheme(id);
        // Worked out after the selection, from both the theme and the wallpaper controller, so
        // that it describes the look being waited for and not the one being left.
        const AppThemeData target = AppAppearance::selectedTheme(themes(), wallpapers());
        const bool arrived = QTest::qWaitFor([&] { return theme() == target; }, 3000) &&
                             testing::waitForThemeArrival(&shown.app->screen());
        // Animations and late repaints settle before the picture.
        QTest::qWait(400);
        return arrived;
    }

    // Grabs the window; keeps the picture when the screenshot folder is set.
    QImage grab(const QString& file) const
    {
        // Grabs the whole window, whichever view is in it. A picture that could not be kept fails
        // the test without ending it, and the caller still gets the image.
        QImage image = shown.running.window->grab().toImage();
        EXPECT_TRUE(testing::keepReadmePicture(image, file));
        return image;
    }

    testing::ShownWorkspace shown;
    bool ready = false;
};

// The board and notepad take the window's theme: their pictures differ between the light and the
// dark theme, and each is the whole window.
TEST(BoardAndNotepadPicturesTest, GrabsTheBoardAndNotepadInALightAndADarkTheme)
{
    PicturedWindow window;
    ASSERT_NE(window.shown.app, nullptr);
    ASSERT_TRUE(window.ready);
    const QSize size(1400, 860);
    // The light theme comes first; the file suffixes and `images[0]` and `images[1]` below rely on
    // this.
    const AppThemeId themes[] = {AppThemeId::vibing, AppThemeId::neon};
    // The shown view in the light then the dark theme, kept as `<name>-light.png` and `<name>-dark.png`;
    // the two pictures differ in the middle of the window. `check` looks at the view in each theme.
    const auto grabInBothThemes = [&](const QString& name, const std::function<void()>& check) {
        std::vector<QImage> images;
        for (const AppThemeId theme : themes) {
            const QString file = name + (theme == AppThemeId::vibing ? "-light.png" : "-dark.png");
            SCOPED_TRACE(file.toStdString());
            EXPECT_TRUE(window.show(theme));
            // Runs once the theme was waited for and before the grab. An ASSERT inside `check`
            // leaves only that lambda, so the picture is still taken.
            check();
            images.push_back(window.grab(file));
            // A grab is measured in device pixels, so this equality holds at a device pixel ratio
            // of 1.
            EXPECT_EQ(images.back().size(), size);
        }
        // (700, 430) is half of 1400 x 860. Both images exist by now, since no failed expectation
        // in the loop returns early.
        EXPECT_NE(images[0].pixelColor(700, 430), images[1].pixelColor(700, 430)) << name.toStdString();
    };

    window.screen().openKanbanBoard();
    auto* board = window.shown.find<ConversationKanbanBoard>(QStringLiteral("workspaceKanbanBoard"));
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return board->isVisible() && board->body() == ConversationKanbanBoardBody::columns; }, 20000));
    // Each side of "Columns" and "Order" reads on its own fill, and the chosen side's fill stands
    // apart from the other's (the segments' outlines left out).
    const auto segmentsReadable = [&] {
        // Segments are cut out of the window's picture, so whatever is painted behind them counts
        // as well.
        QWidget* shownWindow = window.shown.running.window.get();
        // The first key of each pair is the side expected to be chosen. Nothing here clicks them,
        // so this is also the state the board opens in.
        for (const auto& [chosenKey, otherKey] :
             {std::pair{"workspaceKanbanGroupingMode-status", "workspaceKanbanGroupingMode-priority"},
              std::pair{"workspaceKanbanOrderMode-recentActivity", "workspaceKanbanOrderMode-secondaryGrouping"}}) {
            const auto* chosen = window.shown.find<QAbstractButton>(QString::fromLatin1(chosenKey));
            const auto* other = window.shown.find<QAbstractButton>(QString::fromLatin1(otherKey));
            ASSERT_NE(chosen, nullptr) << chosenKey;
            ASSERT_NE(other, nullptr) << otherKey;
            EXPECT_TRUE(chosen->isChecked()) << chosenKey;
            for (const QAbstractButton* segment : {chosen, other}) {
                // Moves the segment into window coordinates and trims 3 px from each side: an 80 x
                // 28 button would be read as 74 x 22.
                const QRect inside =
                    QRect(segment->mapTo(shownWindow, QPoint(0, 0)), segment->size()).adjusted(3, 3, -3, -3);
                EXPECT_GE(testing::shownTextContrast(shownWindow->grab(inside).toImage()), 4.5)
                    << segment->objectName().toStdString();
            }
            EXPECT_NE(testing::shownBackground(shownWindow, chosen), testing::shownBackground(shownWindow, other))
                << chosenKey;
        }
    };
    grabInBothThemes(QStringLiteral("board"), segmentsReadable);
    window.screen().closeKanbanBoard();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.screen().showKanbanBoard(); }, 5000));

    window.screen().openConversation(QStringLiteral("t1"));
    window.screen().openConversation(QStringLiteral("t2"));
    NotepadModeBridge& bridge = window.shown.app->notepad().bridge();
    auto* entry = window.shown.find<QAbstractButton>(QStringLiteral("notepadModeEntryButton"));
    ASSERT_NE(entry, nullptr);
    QTest::mouseClick(entry, Qt::LeftButton);
    // Both flags are needed: the mode being on does not say that the transition into it has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bridge.isNotepadMode() && !bridge.isTransitioning(); }, 10000));
    // Both tasks open as tabs, the one whose open prompt the editor shows in front.
    NotepadModeController& tabs = window.shown.app->notepad().controller();
    // t2 is opened last, which is why the wait below expects it to be the active tab.
    tabs.openConversation(QStringLiteral("t1"));
    tabs.openConversation(QStringLiteral("t2"));
    PromptSession& session = window.screen().editor().session();
    // The tab state and the editor's session are separate objects, so both must have reached t2
    // before the tab is changed again.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return tabs.state().activeConversationId == QStringLiteral("t2") &&
                   session.selectedConversationId() == QStringLiteral("t2");
        },
        10000));
    auto* notepad = window.shown.find<NotepadModeScreen>(QStringLiteral("notepadModeScreen"));
    ASSERT_NE(notepad, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notepad->isVisible() && !notepad->isInteractionBlocked(); }, 5000));
    // Back to t1, whose only prompt is OPEN, while those of t2 are DONE and EXECUTING. This goes
    // through the screen, not the controller, once the screen no longer blocks interaction.
    notepad->selectConversation(QStringLiteral("t1"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The context can be empty, so it is tested before it is read.
            const auto& context = session.context();
            return context && context->conversationId == QStringLiteral("t1") && !notepad->isInteractionBlocked();
        },
        10000));
    // The board's round ended in the dark theme, so this one begins by switching back to the light
    // one. The notepad has no check of its own; the empty lambda is needed because calling an
    // empty std::function throws.
    grabInBothThemes(QStringLiteral("notepad"), [] {});
}

} // namespace
} // namespace quillory
