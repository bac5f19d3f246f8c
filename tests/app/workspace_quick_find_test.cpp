/*
 * Tests the workspace's text search against a running window: rows go into the database, key
 * presses go to the window, and the outcome is read from the status label, the search service, the
 * scroll positions and, in one test, the painted pixels. The usual order is insert, open the task,
 * open the bar, type, then wait for the status, because the sidebar and the pane pick up new rows
 * some time after the write. The label's "n of m" counts matches over tile titles and previews,
 * the pane's title, the timeline and the composer, so an expected total depends on which of these
 * show the text. Each test builds its own QuickFindWindow, so no query, mode or task carries over
 * from one test to the next.
 */
#include "app/app_window.h"
#include "app/running_app.h"
#include "app/task_rows_writer.h"
#include "app/workspace_scoped_app.h"
#include "application/search/workspace_quick_search_service.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/prompt_session.h"
#include "application/workspace/pane/task_pane_content_controller.h"
#include "application/workspace/sidebar/sidebar_entry_list_model.h"
#include "application/workspace/sidebar/sidebar_task_list_controller.h"
#include "application/workspace/workspace_pane_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "core/utils/highlighted_text_spans.h"
#include "presentation/widgets/highlighted_title_label.h"
#include "presentation/workspace/composer/composer_text_editor.h"
#include "presentation/workspace/pane/workspace_pane.h"
#include "presentation/workspace/sidebar/sidebar_task_list_view.h"
#include "presentation/workspace/sidebar/workspace_sidebar.h"
#include "presentation/workspace/timeline/dialog_timeline_view.h"

#include <QApplication>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::RunningApp;
using testing::Task;

// One row for the dialogs table. The text is written to both the draft and the search-body column,
// so the two start out equal.
struct FoundPrompt {
    QString id;
    QString status;
    QString text;
};

// The running window, a library written straight into its database, and the quick find bar
// driven from the keyboard as a user would.
class QuickFindWindow {
public:
    // A constructor cannot use gtest's ASSERT macros, so a workspace that never shows leaves app
    // null and the tests check it before they call the helpers that go through it.
    QuickFindWindow()
    {
        // The layout is wide from 980 pixels on, so at this size the task list and the pane are
        // visible side by side and both can contribute matches.
        running.window->resize(1280, 800);
        app = running.shownWorkspace();
    }

    // The task row goes in first, then each prompt in a write of its own that is waited for, so on
    // return the database holds them all. The window may still lag behind, which is why open() has
    // to wait.
    void insertTask(const QString& id, const QString& title, const std::vector<FoundPrompt>& prompts, qint64 activity)
    {
        testing::TaskRowsWriter library(*app);
        library.insert(Task{.id = id, .status = "OPEN", .activity = activity, .title = title});
        // Prompts get sort_order 1, 2, 3 and so on in the order of the vector, so p1 stands before
        // p2 in the matches.
        qint64 order = 1;
        for (const FoundPrompt& prompt : prompts) {
            testing::runToCompletion(app->workspace().storage().database().write<void>([&](WriteContext& context) {
                context.connection().execute(
                    QStringLiteral("INSERT INTO dialogs (id, conversation_id, status, current_version_number,"
                                   " draft_text, plain_text_search_body, sort_order, created_at, updated_at)"
                                   " VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?)"),
                    {SqlValue(prompt.id), SqlValue(id), SqlValue(prompt.status), SqlValue(prompt.text),
                     SqlValue(prompt.text), SqlValue(order++), SqlValue(activity), SqlValue(activity)});
                // A plain SQL statement does not say which table it touched, so the change is
                // announced by hand. Without this the parts of the app that follow the dialogs
                // table would have no notice of the new row.
                context.noteChange(QStringLiteral("dialogs"), TableChangeKind::insert);
            }));
        }
    }

    // Selects the task and waits until the pane lists its prompts.
    bool open(const QString& id, int prompts)
    {
        // The wait checks the id as well as the number of prompts, so a task opened earlier with
        // the same number cannot pass for this one. The count has to be exact: a wrong one makes
        // this return false after ten seconds.
        app->controller().openConversation(id);
        return QTest::qWaitFor(
            [&] {
                TaskPaneContentController* content = app->controller().paneContent();
                return content->conversation() && content->conversation()->id == id &&
                       int(content->prompts().size()) == prompts;
            },
            10000);
    }

    // Keys are sent to the native window and not to a widget, so Qt delivers them to whatever
    // holds the focus. A bar that failed to take the focus would therefore miss its query and fail
    // the test.
    QWindow* window() const { return running.window->windowHandle(); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(window(), key, modifiers);
    }
    // Each character is a press and release of its own, so the query grows letter by letter: "n",
    // "ne", "nee". toLatin1() gives 0 for a character outside Latin-1, so the text must stay
    // within that range.
    void type(const QString& text) const
    {
        for (const QChar character : text) {
            QTest::keyClick(window(), character.toLatin1());
        }
    }

    // Ctrl+F, then waits for the bar.
    bool openQuickFind() const
    {
        press(Qt::Key_F, Qt::ControlModifier);
        // The overlay is looked up anew at every poll and checked for null first, since it need
        // not exist before the bar is first opened.
        return QTest::qWaitFor([&] { return overlay() != nullptr && overlay()->isVisible(); }, 5000);
    }

    // These helpers find widgets by object name, so renaming one in the view breaks them. status()
    // and the two arrow checks dereference the result at once and may be called only when the bar
    // has been built, in practice after openQuickFind().
    QWidget* overlay() const { return running.window->findChild<QWidget*>("workspaceQuickSearchOverlay"); }
    QLineEdit* field() const { return running.window->findChild<QLineEdit*>("workspaceQuickSearchField"); }
    QString status() const { return running.window->findChild<QLabel*>("workspaceQuickSearchStatus")->text(); }
    QToolButton* button(const char* key) const { return running.window->findChild<QToolButton*>(key); }
    bool previousEnabled() const { return button("workspaceQuickSearchPreviousButton")->isEnabled(); }
    bool nextEnabled() const { return button("workspaceQuickSearchNextButton")->isEnabled(); }
    WorkspaceQuickSearchService& service() const { return app->controller().quickSearch(); }
    // A timeout returns false instead of failing, so the caller picks ASSERT or EXPECT. It is
    // meant for a changed query or mode; steps with Enter are checked directly, without a wait.
    bool waitForStatus(const QString& text) const
    {
        return QTest::qWaitFor([&] { return status() == text; }, 3000);
    }

    RunningApp running;
    // Borrowed from running, which has to outlive every use of it.
    WorkspaceScopedApp* app = nullptr;
};

// Milliseconds, the unit of the activity values, so base - 100000 further down means 100 seconds
// earlier.
qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

TEST(WorkspaceQuickFindTest, CtrlFOpensTheBarAndEnterStepsThroughTheMatchesWithWrapAround)
{
    QuickFindWindow shown;
    ASSERT_NE(shown.app, nullptr);
    // The total of three is one match in p1 plus two in p2; the title "Alpha" adds none.
    shown.insertTask("task", "Alpha", {{"p1", "DONE", "needle one"}, {"p2", "DONE", "needle two needle"}}, now());
    ASSERT_TRUE(shown.open("task", 2));

    ASSERT_TRUE(shown.openQuickFind());
    EXPECT_EQ(shown.status(), "Type to search");
    EXPECT_TRUE(shown.field()->hasFocus());
    // Without a query there is no match to step to, so the arrow is disabled.
    EXPECT_FALSE(shown.previousEnabled());

    shown.type("needle");
    ASSERT_TRUE(shown.waitForStatus("1 of 3"));
    EXPECT_TRUE(shown.previousEnabled());
    EXPECT_TRUE(shown.nextEnabled());
    // Starting at the first of three matches, three presses give 2, 3 and then 1 again. The label
    // is read right after each press, so a step has to take effect within the key event.
    for (const char* expected : {"2 of 3", "3 of 3", "1 of 3"}) {
        shown.press(Qt::Key_Return);
        EXPECT_EQ(shown.status(), expected);
    }
    // Going back from the first match wraps the other way, to the last.
    shown.press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(shown.status(), "3 of 3");
    // The keypad's Enter steps as well.
    shown.press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(shown.status(), "1 of 3");

    // Escape closes the bar; the query waits for the next time it opens.
    shown.press(Qt::Key_Escape);
    EXPECT_FALSE(shown.overlay()->isVisible());
    // The widget and the service each report a visibility of their own, and closing has to reach
    // both.
    EXPECT_FALSE(shown.service().isVisible());
    ASSERT_TRUE(shown.openQuickFind());
    EXPECT_EQ(shown.field()->text(), "needle");
    EXPECT_EQ(shown.status(), "1 of 3");
}

TEST(WorkspaceQuickFindTest, ATilesPreviewIsSearchedOnlyWhileTheTilesShowPreviews)
{
    QuickFindWindow shown;
    ASSERT_NE(shown.app, nullptr);
    // The rows writer is used directly because insertTask() takes no preview text.
    testing::TaskRowsWriter library(*shown.app);
    library.insert(
        Task{.id = "task", .status = "OPEN", .activity = now(), .preview = "deploy twice, deploy", .title = "Deploy"});
    SidebarEntryListModel& model = shown.app->controller().taskList().model();
    // No task is opened in this test, so the wait is for the tile in the sidebar's model and not
    // for the pane.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowOfConversation("task") >= 0; }, 10000));

    // No task is open and "Task content previews" is off: only the title is on screen.
    ASSERT_FALSE(shown.app->controller().drawerPreferences().showConversationDescriptions);
    ASSERT_TRUE(shown.openQuickFind());
    shown.type("deploy");
    // The title is "Deploy" and the query "deploy": case is ignored until the user asks otherwise.
    ASSERT_TRUE(shown.waitForStatus("1 of 1"));

    // The preview "deploy twice, deploy" adds two matches to the one in the title, 1 + 2 = 3. The
    // open bar has to recount by itself, as nothing is typed between the two switches.
    shown.app->controller().setDrawerSwitch(&WorkspaceDrawerPreferences::showConversationDescriptions, true);
    EXPECT_TRUE(shown.waitForStatus("1 of 3"));
    shown.app->controller().setDrawerSwitch(&WorkspaceDrawerPreferences::showConversationDescriptions, false);
    EXPECT_TRUE(shown.waitForStatus("1 of 1"));
}

TEST(WorkspaceQuickFindTest, AnExpandedComposerLeavesTheCoveredPromptsOutOfTheMatches)
{
    QuickFindWindow shown;
    ASSERT_NE(shown.app, nullptr);
    shown.insertTask("task", "Alpha", {{"p1", "DONE", "needle one"}, {"p2", "DONE", "needle two"}}, now());
    ASSERT_TRUE(shown.open("task", 2));
    // The composer is expanded before the bar opens, so the very first search already runs without
    // the timeline. The title holds no "needle" either, which leaves nothing to find.
    shown.app->controller().pane().request(PaneCommand::toggleComposerExpanded);
    ASSERT_TRUE(shown.openQuickFind());
    shown.type("needle");
    EXPECT_TRUE(shown.waitForStatus("No matches")) << shown.status().toStdString();

    // Back under the timeline the prompts count again from the next search on (edits of the open
    // task leave the matches of the running search as they are).
    shown.app->controller().pane().request(PaneCommand::toggleComposerExpanded);
    // Deleting and retyping the last letter takes the query from "needle" to "needl" and back,
    // which starts a new search for the same word.
    shown.press(Qt::Key_Backspace);
    shown.type("e");
    EXPECT_TRUE(shown.waitForStatus("1 of 2")) << shown.status().toStdString();
}

// The pane lists its prompts to quick find only while the bar is open, and while it is open a
// prompt that changes, comes or goes is followed: the count always reads the prompts as they are.
TEST(WorkspaceQuickFindTest, ThePanesPromptsReachQuickFindOnlyWhileItIsOpenAndFollowTheirChanges)
{
    QuickFindWindow shown;
    ASSERT_NE(shown.app, nullptr);
    shown.insertTask("task", "Alpha", {{"p1", "DONE", "needle one"}, {"p2", "DONE", "plain"}}, now());
    ASSERT_TRUE(shown.open("task", 2));
    // That nothing arrives cannot be waited for, so a short pause gives a wrongly published prompt
    // list the time to show up before the checks.
    QTest::qWait(50);
    // The pane shows two prompts by now, yet with the bar closed the service is given neither the
    // task nor its prompts.
    EXPECT_FALSE(shown.service().workspaceScope().conversationId.has_value());
    EXPECT_TRUE(shown.service().workspaceScope().dialogs.empty());

    ASSERT_TRUE(shown.openQuickFind());
    shown.type("needle");
    ASSERT_TRUE(shown.waitForStatus("1 of 1"));

    // Only draft_text is rewritten and the search-body column keeps "plain", so the new text can
    // reach the scope only by way of the draft.
    testing::runToCompletion(shown.app->workspace().storage().database().write<void>([](WriteContext& context) {
        context.connection().execute(
            QStringLiteral("UPDATE dialogs SET draft_text = 'needle and needle' WHERE id = 'p2'"));
        context.noteChange(QStringLiteral("dialogs"), TableChangeKind::update);
    }));
    // Polls for p2 by its id. An entry that is missing counts as not there yet, so a list that is
    // briefly empty while it is rebuilt does not end the wait.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (const WorkspaceQuickSearchDialogScope& dialog : shown.service().workspaceScope().dialogs) {
                if (dialog.dialogId == "p2") {
                    return dialog.text == "needle and needle";
                }
            }
            return false;
        },
        5000));

    shown.press(Qt::Key_Escape);
    // Closing takes the prompts back out of the service, possibly a moment after the key press,
    // hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.service().workspaceScope().dialogs.empty(); }, 3000));
    // Reopened on the same task, the bar counts the prompts as they stand now.
    ASSERT_TRUE(shown.openQuickFind());
    // One match in p1 and two in the rewritten p2 make three. A list kept from before the update
    // would give one.
    EXPECT_TRUE(shown.waitForStatus("1 of 3"));
}

TEST(WorkspaceQuickFindTest, TheTasksTitleInThePaneMarksItsMatchAndTheActiveOne)
{
    QuickFindWindow shown;
    ASSERT_NE(shown.app, nullptr);
    shown.insertTask("task", "Alpha needle", {{"p1", "DONE", "needle one"}}, now());
    ASSERT_TRUE(shown.open("task", 1));
    auto* title = shown.running.window->findChild<HighlightedTitleLabel*>("workspacePaneTitle");
    ASSERT_NE(title, nullptr);
    // The title is unmarked before the search, so a mark found later must come from the query.
    EXPECT_TRUE(title->highlights().empty());

    ASSERT_TRUE(shown.openQuickFind());
    shown.type("needle");
    // The sidebar tile's title, the pane's title and the prompt.
    ASSERT_TRUE(shown.waitForStatus("1 of 3"));
    ASSERT_EQ(title->highlights().size(), 1u);
    // "Alpha " fills positions 0 to 5, so "needle" starts at 6 and its six letters end at 12,
    // which is exclusive.
    EXPECT_EQ(title->highlights()[0].start, 6);
    EXPECT_EQ(title->highlights()[0].end, 12);
    int activeSteps = 0;
    // Three presses visit each of the three matches once and end on the first again. The flag is
    // read before each press, so the sum is 1 wherever the title stands in the order of matches.
    for (int step = 0; step < 3; ++step) {
        activeSteps += title->highlights()[0].isActive ? 1 : 0;
        shown.press(Qt::Key_Return);
    }
    EXPECT_EQ(activeSteps, 1) << "the title's match is the current one on exactly one step";

    shown.press(Qt::Key_Escape);
    // The marks go as soon as the bar closes, although the query itself is kept for the next
    // opening.
    EXPECT_TRUE(title->highlights().empty());
}

TEST(WorkspaceQuickFindTest, TheStatusChipAndTheArrowsFollowTheQueryAndTheModes)
{
    QuickFindWindow shown;
    ASSERT_NE(shown.app, nullptr);
    // The capital N in p2 tells the modes apart: "needle" finds both prompts while case is
    // ignored, and only p1 once it counts.
    shown.insertTask("task", "Alpha", {{"p1", "DONE", "needle one"}, {"p2", "DONE", "Needle two"}}, now());
    ASSERT_TRUE(shown.open("task", 2));
    ASSERT_TRUE(shown.openQuickFind());

    struct Case {
        const char* name;
        QString query;
        // Object names of the mode buttons to click once the query has been typed. They cannot be
        // clicked earlier, as emptying the query resets the modes.
        std::vector<const char*> toggles;
        QString status;
        // The expected state of both arrows: enabled when there is a match, disabled otherwise.
        bool arrows;
    };
    // In the regular expression row, [e]+ takes both e's of "needle". Case is still ignored there,
    // so "Needle two" matches as well and the count is two.
    const std::vector<Case> cases{
        {"literal", "needle", {}, "1 of 2", true},
        {"case sensitive", "needle", {"workspaceQuickSearchCaseSensitiveButton"}, "1 of 1", true},
        {"no hit", "haystack", {}, "No matches", false},
        {"only spaces", "   ", {}, "Type to search", false},
        {"regular expression", "n[e]+dle", {"workspaceQuickSearchRegexButton"}, "1 of 2", true},
        {"invalid regular expression", "(", {"workspaceQuickSearchRegexButton"}, "Invalid regular expression", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the query switches every mode off.
        shown.field()->selectAll();
        shown.press(Qt::Key_Backspace);
        // The cases share one window. Waiting for the empty state keeps the previous row's status,
        // such as "1 of 2", from being taken for the next row's result.
        ASSERT_TRUE(shown.waitForStatus("Type to search"));
        shown.type(c.query);
        for (const char* toggle : c.toggles) {
            QTest::mouseClick(shown.button(toggle), Qt::LeftButton);
        }
        EXPECT_TRUE(shown.waitForStatus(c.status)) << shown.status().toStdString();
        EXPECT_EQ(shown.previousEnabled(), c.arrows);
        EXPECT_EQ(shown.nextEnabled(), c.arrows);
    }
    // Regular-expression mode rules whole words out.
    EXPECT_FALSE(shown.button("workspaceQuickSearchWholeWordButton")->isEnabled());
    // This holds because the last case switches the mode on and nothing empties the query after
    // it. A case added at the end has to leave the mode on too.
    EXPECT_TRUE(shown.button("workspaceQuickSearchRegexButton")->isChecked());
}

TEST(WorkspaceQuickFindTest, AMatchInATileOutOfViewScrollsTheTaskListToIt)
{
    QuickFindWindow shown;
    ASSERT_NE(shown.app, nullptr);
    // The newest task is listed first; the oldest, holding the match, is far below the fold.
    const qint64 base = now();
    // The other forty tasks are at most 39 ms older than base and this one is 100000 ms older, so
    // it sorts behind every one of them.
    shown.insertTask("far", "Zebra needle", {}, base - 100000);
    for (int i = 0; i < 40; ++i) {
        shown.insertTask(QStringLiteral("t%1").arg(i), QStringLiteral("Task %1").arg(i), {}, base - i);
    }
    SidebarEntryListModel& model = shown.app->controller().taskList().model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowOfConversation("far") >= 0; }, 10000));
    SidebarTaskListView* list =
        shown.running.window->findChild<WorkspaceSidebar*>(QStringLiteral("sidebar-pane"))->listView();
    // Without a scroll range each row would be in view from the start and the test would show
    // nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->maximumScrollOffset() > 0; }, 5000));
    // The row number is read once and used to the end, which is right only as long as no task is
    // added or moved afterwards.
    const int row = model.rowOfConversation("far");
    ASSERT_FALSE(list->isRowFullyVisible(row));

    ASSERT_TRUE(shown.openQuickFind());
    shown.type("needle");
    ASSERT_TRUE(shown.waitForStatus("1 of 1"));
    // The status may be correct before the list has moved, so the position gets a wait of its own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->isRowFullyVisible(row); }, 3000));
    EXPECT_GT(list->scrollOffset(), 0);

    // Reopened with its query, quick find leaves the list where the user scrolled it.
    shown.press(Qt::Key_Escape);
    // Plays the user's part: with the bar closed, the list goes back to the top and the match is
    // out of view again.
    list->setScrollOffset(0);
    ASSERT_TRUE(shown.openQuickFind());
    ASSERT_TRUE(shown.waitForStatus("1 of 1"));
    // The list must stay put, so 300 ms pass to catch a late scroll before the offset is read.
    QTest::qWait(300);
    EXPECT_EQ(list->scrollOffset(), 0);
    EXPECT_FALSE(list->isRowFullyVisible(row));
}

TEST(WorkspaceQuickFindTest, AMatchInAPromptOutOfViewScrollsTheTimelineToItsCard)
{
    QuickFindWindow shown;
    ASSERT_NE(shown.app, nullptr);
    std::vector<FoundPrompt> prompts;
    // Only i = 2 and i = 27 hold the word, so the two matches stand 25 cards apart, near the two
    // ends of the timeline.
    for (int i = 0; i < 30; ++i) {
        prompts.push_back({QStringLiteral("p%1").arg(i), "DONE",
                           i == 2 || i == 27 ? QStringLiteral("find the needle %1").arg(i)
                                             : QStringLiteral("plain prompt %1").arg(i)});
    }
    shown.insertTask("task", "Alpha", prompts, now());
    ASSERT_TRUE(shown.open("task", 30));
    DialogTimelineView* timeline = shown.running.window->findChild<WorkspacePane*>("workspace-pane")->timeline();
    // The cards have to overflow the viewport, or they would be in view without any scrolling.
    ASSERT_TRUE(QTest::qWaitFor([&] { return timeline->maximumScrollOffset() > 0; }, 5000));

    // A card counts as in view only when its whole rectangle lies inside the viewport. The row is
    // tested first, so entryRect() is not asked about a dialog that the timeline does not list.
    const auto cardInView = [&](const QString& dialogId) {
        const int row = timeline->rowOfDialog(dialogId);
        return row >= 0 && timeline->viewport()->rect().contains(timeline->entryRect(row));
    };
    ASSERT_TRUE(shown.openQuickFind());
    shown.type("needle");
    ASSERT_TRUE(shown.waitForStatus("1 of 2"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return cardInView("p2"); }, 3000));
    // Matches follow the order of the timeline, so the step from the first leads from p2 to p27.
    shown.press(Qt::Key_Return);
    EXPECT_EQ(shown.status(), "2 of 2");
    EXPECT_TRUE(QTest::qWaitFor([&] { return cardInView("p27"); }, 3000));
}

TEST(WorkspaceQuickFindTest, TheViewStateKeepsTheBarAndARestoredVisibleBarTakesTheFocus)
{
    QuickFindWindow shown;
    ASSERT_NE(shown.app, nullptr);
    shown.insertTask("task", "Alpha", {{"p1", "DONE", "needle one"}, {"p2", "DONE", "needle two"}}, now());
    ASSERT_TRUE(shown.open("task", 2));
    ASSERT_TRUE(shown.openQuickFind());
    shown.type("needle");
    ASSERT_TRUE(shown.waitForStatus("1 of 2"));
    // Both prompts are in lower case, so this leaves the count at two. It gives the saved state a
    // mode that differs from the default.
    QTest::mouseClick(shown.button("workspaceQuickSearchCaseSensitiveButton"), Qt::LeftButton);
    // Moves to the second match, so that the saved index is not simply zero.
    shown.press(Qt::Key_Return);
    ASSERT_EQ(shown.status(), "2 of 2");

    WorkspaceScreenController& controller = shown.app->controller();
    const WorkspaceProjectViewState saved = controller.captureCurrentProjectViewState();
    const nlohmann::ordered_json json = saved.toJson()["quickSearch"];
    EXPECT_EQ(json["isVisible"], true);
    EXPECT_EQ(json["query"], "needle");
    EXPECT_EQ(json["isRegexMode"], false);
    EXPECT_EQ(json["isCaseSensitive"], true);
    EXPECT_EQ(json["isWholeWord"], false);
    // The stored index counts from 0 and the label from 1, so "2 of 2" is saved as 1.
    EXPECT_EQ(json["activeMatchListIndex"], 1);

    // Closed and emptied, then the saved state comes back: the bar shows it and takes the focus.
    shown.field()->selectAll();
    // Emptying the query switches case sensitivity off as well, so the checked button further down
    // can come only from the restored state.
    shown.press(Qt::Key_Backspace);
    shown.press(Qt::Key_Escape);
    ASSERT_FALSE(shown.overlay()->isVisible());
    // The filter passed in is the session's current one, the same that the state was captured
    // under, so the bar's state comes back without a change of project.
    testing::runToCompletion(controller.restoreProjectViewStateSnapshot(
        shown.app->controller().editor().session().projectFilter(), saved, false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.overlay()->isVisible(); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.field()->hasFocus(); }, 3000));
    EXPECT_EQ(shown.field()->text(), "needle");
    EXPECT_TRUE(shown.button("workspaceQuickSearchCaseSensitiveButton")->isChecked());
    // The emptied query left no match to keep the saved place by, so the first one is active.
    EXPECT_TRUE(shown.waitForStatus("1 of 2"));
}

// The colour that a translucent highlight gives over the field's background.
QColor over(QRgb highlight, const QColor& base)
{
    // fromRgba() keeps the alpha byte, which fromRgb() would drop. Each channel becomes top * a +
    // base * (1 - a): for 0xC9FFCC80 over white, a is 201 / 255, and green gives 204 * 0.788 + 255
    // * 0.212, about 215.
    const QColor top = QColor::fromRgba(highlight);
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + base.redF() * (1 - a)),
                            float(top.greenF() * a + base.greenF() * (1 - a)),
                            float(top.blueF() * a + base.blueF() * (1 - a)));
}

// Both colours come from the same picture, so the expected blend can be worked out from the
// background as it was painted, whatever the theme.
struct ProbedLine {
    // The most frequent colour of the line box over the text's [start, end): the highlight, as
    // the glyphs cover only part of it.
    QColor match;
    // The field's own background, right of the line's end.
    QColor background;
};

// Counts the colours in the box between two text positions and takes the most frequent. Both
// positions must lie on the same visual line, with start left of end, because only the height of
// the first cursor rectangle is scanned.
ProbedLine probeLine(ComposerTextEditor& editor, int start, int end)
{
    QTextCursor cursor(editor.document());
    cursor.setPosition(start);
    const QRect first = editor.cursorRect(cursor);
    cursor.setPosition(end);
    const QRect last = editor.cursorRect(cursor);
    cursor.movePosition(QTextCursor::EndOfLine);
    const QRect lineEnd = editor.cursorRect(cursor);
    // Cursor rectangles are in viewport coordinates, so it is the viewport that is grabbed. They
    // index the picture directly, which fits a device pixel ratio of 1.
    const QImage image = editor.viewport()->grab().toImage();
    QHash<QRgb, int> counts;
    for (int y = first.top(); y <= first.bottom(); ++y) {
        // The scan keeps a pixel or two away from both cursor positions, so that a caret or the
        // highlight's edge is not counted.
        for (int x = first.right() + 2; x < last.left() - 1; ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    QRgb best = 0;
    // Starting at -1 lets the first colour win. On a tie the colour met first stays, and an empty
    // box would leave best at 0.
    int bestCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    // The sample lies 12 pixels beyond the end of the line, so the line has to be short enough for
    // that point to be inside the picture.
    return {QColor::fromRgb(best), QColor::fromRgb(image.pixel(lineEnd.right() + 12, lineEnd.center().y()))};
}

TEST(WorkspaceQuickFindTest, TypingInsideAComposerMatchRepaintsItInTheEditedMatchColours)
{
    struct Case {
        const char* name;
        // Enter presses in the bar before typing: the composer's match is the second of two.
        int steps;
        QRgb colour;
    };
    for (const Case& c :
         {Case{"another match is active", 0, 0xC9FFCC80}, Case{"the edited match is active", 1, 0xD7FF9F43}}) {
        SCOPED_TRACE(c.name);
        // Typing changes the draft, so each case starts with a window and a library of its own.
        QuickFindWindow shown;
        ASSERT_NE(shown.app, nullptr);
        // The open prompt is in the timeline and in the composer.
        shown.insertTask("task", "Alpha", {{"p1", "OPEN", "alpha menu beta"}}, now());
        ASSERT_TRUE(shown.open("task", 1));
        auto* editor = shown.running.window->findChild<ComposerTextEditor*>("composerTextEditor");
        ASSERT_NE(editor, nullptr);
        // The composer gets its text separately from the timeline. open() waits only for the
        // prompt list, so the editor needs its own wait before positions in it mean anything.
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->toPlainText() == "alpha menu beta"; }, 10000));

        ASSERT_TRUE(shown.openQuickFind());
        shown.type("menu");
        ASSERT_TRUE(shown.waitForStatus("1 of 2"));
        for (int i = 0; i < c.steps; ++i) {
            shown.press(Qt::Key_Return);
        }

        // Into the middle of the composer's "menu": "alpha meXnu beta".
        editor->setFocus(Qt::MouseFocusReason);
        QTextCursor caret(editor->document());
        // Position 8 lies behind "alpha me": six characters up to the start of "menu" and two into
        // it.
        caret.setPosition(8);
        editor->setTextCursor(caret);
        shown.type("X");
        ASSERT_EQ(editor->toPlainText(), "alpha meXnu beta");
        // "meXnu" no longer contains the query, yet the edit neither drops the match nor moves the
        // active one: the label stays at steps + 1 of 2.
        ASSERT_EQ(shown.status(), QStringLiteral("%1 of 2").arg(c.steps + 1));
        const std::vector<WorkspaceQuickSearchEntryMatch> composer =
            shown.service().entryMatches(WorkspaceQuickSearchService::composerEntryId("task"));
        ASSERT_EQ(composer.size(), 1u);
        // The match grows with the letter typed inside it, from [6, 10) to [6, 11), and is flagged
        // as modified. The flag is what calls for the other colours.
        EXPECT_EQ(composer[0].start, 6);
        EXPECT_EQ(composer[0].end, 11);
        EXPECT_TRUE(composer[0].isModified);

        // Handles events that are still queued, such as a posted update of the editor, before the
        // picture is taken.
        QApplication::processEvents();
        const ProbedLine line = probeLine(*editor, 6, 11);
        const QColor expected = over(c.colour, line.background);
        const QColor probed = line.match;
        // The tolerance of 3 per channel leaves room for rounding in the painted blend.
        EXPECT_NEAR(probed.red(), expected.red(), 3) << probed.name().toStdString();
        EXPECT_NEAR(probed.green(), expected.green(), 3) << probed.name().toStdString();
        EXPECT_NEAR(probed.blue(), expected.blue(), 3) << probed.name().toStdString();
    }
}

} // namespace
} // namespace quillory
