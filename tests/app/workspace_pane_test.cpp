/*
 * Drives the workspace pane inside a whole running application window and checks what it shows and
 * does: titles, cards, menus, toasts, scrolling and task switches. Each test builds its own
 * PaneFixture; all but the two about the state without a selection then write tasks and prompts as
 * stored rows and open one, waiting until the pane's content controller reports the expected row
 * count. Input goes in as mouse and key events or as controller calls, and results are read from
 * widgets, the timeline model, the controllers or the clipboard. Many effects arrive through the
 * event loop, so their checks sit inside QTest::qWaitFor or follow processEvents. The toast
 * controller and the clipboard are shared by the whole process, so the copy test puts both in a
 * known state first.
 */
#include "app/application_scope.h"
#include "app/running_app.h"
#include "app/task_rows_writer.h"
#include "app/theme_arrival.h"
#include "app/workspace_scoped_app.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/prompt_session.h"
#include "application/services/theme/app_theme_controller.h"
#include "application/workspace/pane/task_pane_content_controller.h"
#include "application/workspace/workspace_pane_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "presentation/dialogs/delete_confirmation_dialog.h"
#include "presentation/platform/external_url_opener.h"
#include "presentation/toast/app_toast_controller.h"
#include "presentation/workspace/composer/composer_text_editor.h"
#include "presentation/workspace/guide/workspace_shortcut_guide_row.h"
#include "presentation/workspace/pane/workspace_conversation_empty_state.h"
#include "presentation/workspace/pane/workspace_pane.h"
#include "presentation/workspace/timeline/dialog_prompt_preview.h"
#include "presentation/workspace/timeline/dialog_reorder_menu.h"
#include "presentation/workspace/timeline/dialog_timeline_view.h"
#include "support/kept_pictures.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <tuple>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::RunningApp;
using testing::Task;
using Part = DialogTimelineDelegate::Part;

// Takes the place of the opener the pane would otherwise use, so a click on a link leaves a string
// to compare.
class RecordingUrlOpener final : public ExternalUrlOpener {
public:
    ExternalUrlOpenResult open(const QUrl& url) override
    {
        opened.append(url.toString());
        return {true, std::nullopt};
    }
    QStringList opened;
};

// One prompt row to store. The status is the stored word, such as "OPEN" or "DONE", and the place
// in the vector passed to insertTask decides the prompt's order.
struct Prompt {
    QString id;
    QString status;
    QString text;
};

// The running window with one library, a task in it and the pane showing it.
class PaneFixture {
public:
    // The window gets its size first, so that tests start from the wide layout; the narrow one is
    // reached by a later resize. Each test asserts that app is not null before it goes on, because
    // the accessors below dereference it or the pane without a check.
    PaneFixture()
    {
        running.window->resize(1280, 800);
        app = running.shownWorkspace();
    }

    // Writes the rows straight to storage instead of going through the editor, so a test can start
    // from any status, including ones a user reaches only after several steps. The tests call it
    // before open(), which then loads what was stored.
    void insertTask(const QString& id, const QString& title, const QString& notes, const std::vector<Prompt>& prompts)
    {
        testing::TaskRowsWriter library(*app);
        library.insert(Task{.id = id, .status = "OPEN", .activity = now(), .title = title});
        // The insert above passes no notes, so they are added here. Binding the values keeps a
        // quote in a title or in the notes from breaking the statement.
        library.sql(QStringLiteral("UPDATE conversations SET title = ?, task_notes = ? WHERE id = ?"),
                    {SqlValue(title), SqlValue(notes), SqlValue(id)});
        // Orders count up from 1 in the sequence of the vector: {"p1", "p2"} are stored with 1 and
        // 2, so p1 leads the list until something moves it.
        qint64 order = 1;
        for (const Prompt& prompt : prompts) {
            library.insertPrompt(id, prompt.id, prompt.status, prompt.text, order++, now());
        }
    }

    // Selects the task and waits until the pane shows its row and its prompt count.
    bool open(const QString& id, int rows)
    {
        app->controller().openConversation(id);
        // The id and the row count are both needed, since the task can be current before its
        // prompts have arrived. The count covers every timeline row and not prompts alone: three
        // prompts with notes make 4, and notes without prompts make 2 because a hint row joins
        // them. A wrong count costs the full ten seconds and then gives false.
        return QTest::qWaitFor(
            [&] {
                TaskPaneContentController* content = app->controller().paneContent();
                return content->conversation() && content->conversation()->id == id &&
                       content->timeline().rowCount() == rows;
            },
            10000);
    }

    // Looked up by object name at each call and not kept, so the helpers below work on the pane
    // that exists at that moment.
    WorkspacePane* pane() const { return running.window->findChild<WorkspacePane*>("workspace-pane"); }
    DialogTimelineView* timeline() const { return pane()->timeline(); }
    TaskPaneContentController& content() const { return *app->controller().paneContent(); }
    QString headerTitle() const { return pane()->findChild<QLabel*>("workspacePaneTitle")->text(); }

    // Gives the point in viewport coordinates, which is what QTest::mouseClick expects for the
    // viewport. Positions shift when a card grows or the view scrolls, so ask again before each
    // click. A part without a rectangle gives (-1, -1), which lies outside the viewport.
    QPoint partCenter(const QString& dialogId, Part part) const
    {
        const std::optional<QRect> rect = timeline()->globalPartRect(dialogId, part);
        return rect ? timeline()->viewport()->mapFromGlobal(rect->center()) : QPoint(-1, -1);
    }

    static qint64 now() { return QDateTime::currentMSecsSinceEpoch(); }

    RunningApp running;
    // Borrowed from running, not owned here.
    WorkspaceScopedApp* app = nullptr;
};

// The empty state's wrapped texts get the height of every line they wrap into, whatever the
// width the pane leaves them.
TEST(WorkspacePaneTest, TheNoSelectionStateShowsEveryLineOfItsTexts)
{
    PaneFixture fixture;
    ASSERT_NE(fixture.app, nullptr);
    for (const int width : {980, 1060, 1180, 1280, 1600}) {
        SCOPED_TRACE(width);
        fixture.running.window->resize(width, 800);
        QWidget* empty = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Searched again at each poll, so no pointer from before the resize is kept. The
                // width is part of the condition because a resize may take effect only later, and
                // measuring earlier would test the previous width again.
                empty = fixture.pane()->findChild<WorkspaceConversationEmptyState*>("workspaceEmptyStateNoSelection");
                return empty != nullptr && empty->isVisible() && fixture.running.window->width() == width;
            },
            3000));
        // Lets layout work still queued after the resize run before the heights are read.
        QApplication::processEvents();
        for (const char* key : {"workspaceEmptyStateTitle", "workspaceEmptyStateDescription"}) {
            SCOPED_TRACE(key);
            const auto* label = empty->findChild<QLabel*>(key);
            ASSERT_NE(label, nullptr);
            ASSERT_TRUE(label->isVisible());
            // heightForWidth is the height the wrapped text needs at the label's present width; a
            // smaller label would cut off its last line.
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
            // The texts stay in a narrow column even when the window is 1600 wide.
            EXPECT_LE(label->width(), 380);
        }
    }
}

// With no task selected the pane lists the guide's double tap and "Notepad mode" with the chord
// of the workspace's own binding, in keycaps of the theme's colours.
TEST(WorkspacePaneTest, TheNoSelectionStateListsTheGuideAndNotepadModeWithTheirChords)
{
    PaneFixture fixture;
    ASSERT_NE(fixture.app, nullptr);
    auto* empty = fixture.pane()->findChild<WorkspaceConversationEmptyState*>("workspaceEmptyStateNoSelection");
    ASSERT_NE(empty, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return empty->isVisible(); }, 5000));
    // May return null, so each row is asserted before its first use.
    const auto row = [&](const char* key) { return empty->findChild<WorkspaceShortcutGuideRow*>(key); };
    ASSERT_NE(row("workspaceEmptyStateShortcutHint"), nullptr);
    EXPECT_EQ(row("workspaceEmptyStateShortcutHint")->label(), "Main view shortcuts");
    // The outer list holds chords and the inner one the keys of a chord, so a double tap is a
    // single chord with the same key twice.
    EXPECT_EQ(row("workspaceEmptyStateShortcutHint")->chordTokens(), (std::vector<QStringList>{{"Ctrl", "Ctrl"}}));
    const WorkspaceShortcutGuideRow* notepad = row("workspaceEmptyStateNotepadShortcutHint");
    ASSERT_NE(notepad, nullptr);
    EXPECT_EQ(notepad->label(), "Notepad mode");
    EXPECT_EQ(notepad->chordTokens(), (std::vector<QStringList>{{"Ctrl", "Shift", "A"}}));
    EXPECT_TRUE(notepad->isItemEnabled());

    // The rows are drawn anew in each theme's colours.
    std::vector<QImage> pictures;
    for (const AppThemeId theme : {AppThemeId::vibing, AppThemeId::neon}) {
        fixture.running.app->scope().theme().selectTheme(theme);
        // Without this wait the picture could still show the colours of the theme before.
        ASSERT_TRUE(testing::waitForThemeArrival(fixture.running.window.get()));
        // Found anew in each round instead of reusing the pointer from above, in case the theme
        // change replaced the row.
        QWidget* hint = row("workspaceEmptyStateNotepadShortcutHint");
        ASSERT_NE(hint, nullptr);
        pictures.push_back(hint->grab().toImage());
        testing::keepPictureToLookAt(
            *fixture.running.window,
            QStringLiteral("empty-pane-%1.png").arg(theme == AppThemeId::vibing ? "light" : "dark"));
    }
    // Images of different sizes also compare as unequal, so equal sizes are required first; the
    // next check then speaks of the pixels alone.
    ASSERT_EQ(pictures[0].size(), pictures[1].size());
    EXPECT_NE(pictures[0], pictures[1]);
}

TEST(WorkspacePaneTest, ShowsTheTitleTheNotesTheHintOrTheEmptyState)
{
    PaneFixture fixture;
    ASSERT_NE(fixture.app, nullptr);
    // The title is only spaces and the notes have spaces around them: the first must fall back to
    // a placeholder title, the second must appear trimmed.
    fixture.insertTask("blank", "   ", "  Keep the API stable.  ", {});
    fixture.insertTask("empty", "Empty task", "", {});
    fixture.insertTask("full", "Full task", "", {{"p1", "OPEN", "First"}});

    struct Case {
        const char* id;
        int rows;
        QString title;
        bool showsTimeline;
    };
    // "blank" has notes but no prompts, which gives a notes row and a hint row, so 2. "empty" has
    // neither, so 0 rows, and the empty state takes the timeline's place. "full" has one card and
    // no hint, so 1.
    for (const Case& c : {Case{"blank", 2, "Untitled task", true}, Case{"empty", 0, "Empty task", false},
                          Case{"full", 1, "Full task", true}}) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(fixture.open(c.id, c.rows));
        QApplication::processEvents();
        EXPECT_EQ(fixture.headerTitle(), c.title);
        EXPECT_EQ(fixture.timeline()->isVisible(), c.showsTimeline);
        auto* empty =
            fixture.pane()->findChild<WorkspaceConversationEmptyState*>("workspaceEmptyStateEmptyConversation");
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->isVisible(), !c.showsTimeline);
        if (!c.showsTimeline) {
            EXPECT_EQ(empty->findChild<QLabel*>("workspaceEmptyStateTitle")->text(),
                      "A clear space for your next prompt");
        }
    }
    // The loop ended on "full", so the task with the notes is opened again before its rows are
    // read.
    ASSERT_TRUE(fixture.open("blank", 2));
    const DialogTimelineModel& rows = fixture.content().timeline();
    EXPECT_EQ(rows.at(0).kind, DialogTimelineEntry::Kind::notes);
    EXPECT_EQ(rows.at(0).notes, "Keep the API stable.");
    EXPECT_EQ(rows.at(1).kind, DialogTimelineEntry::Kind::hint);
    EXPECT_EQ(DialogTimelineEntry::hintText, "Start typing below. Drafts persist automatically.");
    EXPECT_NE(fixture.pane()->findChild<QWidget*>("workspaceComposerSlot"), nullptr);
}

TEST(WorkspacePaneTest, ACardCollapsesALongPromptAndItsBadgeAndButtonsDriveThePrompt)
{
    PaneFixture fixture;
    ASSERT_NE(fixture.app, nullptr);
    // 400 characters are enough to make the first card collapse, while the short second prompt
    // gives the first one something to swap with later.
    fixture.insertTask("t", "Task", "", {{"p1", "REJECTED", QString(400, QLatin1Char('w'))}, {"p2", "OPEN", "Second"}});
    ASSERT_TRUE(fixture.open("t", 2));
    QApplication::processEvents();
    DialogTimelineView* view = fixture.timeline();

    // Collapsed: 317 characters and "...", and the button offers to expand.
    const DialogTimelineDelegate::CardLayout layout =
        view->cardDelegate().cardLayout(view->entryRect(0), fixture.content().timeline().at(0));
    const std::unique_ptr<DialogPromptPreview> preview =
        view->cardDelegate().preview(fixture.content().timeline().at(0), layout);
    EXPECT_EQ(preview->displayText(), QString(317, QLatin1Char('w')) + QStringLiteral("..."));
    EXPECT_EQ(view->toolTipAt(fixture.partCenter("p1", Part::expandButton)), "Expand prompt");
    // Taken before the click, because the row's rectangle changes once the prompt is expanded.
    const int collapsedHeight = view->entryRect(0).height();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, fixture.partCenter("p1", Part::expandButton));
    EXPECT_EQ(view->toolTipAt(fixture.partCenter("p1", Part::expandButton)), "Collapse prompt");
    EXPECT_GT(view->entryRect(0).height(), collapsedHeight);
    EXPECT_EQ(fixture.pane()->promptExpansion().overrideDialogIds(), QStringList{"p1"});

    // A tap on the badge moves REJECTED round to DRAFT.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, fixture.partCenter("p1", Part::statusBadge));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The item is fetched again at each poll, since a stored change may replace the list
            // and leave an older pointer dangling.
            const DialogListItem* item = fixture.content().itemById("p1");
            return item != nullptr && item->dialog.status == "DRAFT";
        },
        10000));

    // Delete asks first; Cancel keeps the prompt.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, fixture.partCenter("p1", Part::deleteButton));
    DeleteConfirmationDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (dialog = fixture.pane()->findChild<DeleteConfirmationDialog*>()) != nullptr; }, 2000));
    EXPECT_EQ(dialog->findChild<QLabel*>("appDialogTitle")->text(), "Delete prompt?");
    EXPECT_EQ(dialog->findChild<QLabel*>("deleteConfirmationMessage")->text(),
              "Are you sure you want to delete this prompt? Its saved versions and attachments will be removed.");
    auto* cancel = dialog->findChild<QPushButton*>("deleteConfirmationCancelButton");
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Cancel");
    QTest::mouseClick(cancel, Qt::LeftButton);
    // A deletion that must not happen gives no signal to wait for, so a fixed pause leaves a
    // wrongly started one time to show.
    QTest::qWait(300);
    EXPECT_NE(fixture.content().itemById("p1"), nullptr);
    EXPECT_EQ(fixture.content().timeline().rowCount(), 2);

    // The first prompt cannot move up; moving it down swaps the two.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, fixture.partCenter("p1", Part::reorderButton));
    DialogReorderMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (menu = fixture.pane()->findChild<DialogReorderMenu*>()) != nullptr && menu->isVisible(); },
        2000));
    EXPECT_FALSE(menu->findChild<QPushButton*>("dialogReorderMenuItemMoveUp")->isEnabled());
    const std::optional<QRect> anchor = view->globalPartRect("p1", Part::reorderButton);
    ASSERT_TRUE(anchor.has_value());
    EXPECT_EQ(menu->geometry().right(), anchor->right());
    QTest::mouseClick(menu->findChild<QPushButton*>("dialogReorderMenuItemMoveDown"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return fixture.content().prompts().size() == 2 && fixture.content().prompts()[0].dialog.id == "p2"; },
        10000));
}

// The reorder menu knows a prompt's place among the prompts alone: the notes card, first or last,
// is no prompt to move past.
TEST(WorkspacePaneTest, AReorderMenuOffersTheMovesThePromptsPlaceAllowsWhereverTheNotesSit)
{
    // The moves a prompt's menu should offer, the same for both placements of the notes.
    struct Case {
        const char* id;
        bool canMoveUp;
        bool canMoveDown;
    };
    PaneFixture fixture;
    ASSERT_NE(fixture.app, nullptr);
    fixture.insertTask("t", "Task", "Notes of the task",
                       {{"p1", "OPEN", "First"}, {"p2", "OPEN", "Second"}, {"p3", "OPEN", "Third"}});
    // Three prompts and the notes card make four rows.
    ASSERT_TRUE(fixture.open("t", 4));
    DialogTimelineView* view = fixture.timeline();
    // With the notes first, p1 sits in row 1 and yet must not move up; with the notes last, p3
    // sits in row 2 of 0 to 3 and yet must not move down. A menu that went by timeline rows would
    // get one of these wrong in each round.
    for (const TaskNotesPlacement placement : {TaskNotesPlacement::first, TaskNotesPlacement::last}) {
        SCOPED_TRACE(placement == TaskNotesPlacement::first ? "notes first" : "notes last");
        fixture.content().setTaskNotesPlacement(placement);
        QApplication::processEvents();
        ASSERT_EQ(fixture.content().timeline().at(placement == TaskNotesPlacement::first ? 0 : 3).kind,
                  DialogTimelineEntry::Kind::notes);
        for (const Case& c : {Case{"p1", false, true}, Case{"p2", true, true}, Case{"p3", true, false}}) {
            SCOPED_TRACE(c.id);
            // A card outside the viewport could not be clicked, so its row is scrolled into view
            // before the button's position is asked for.
            view->scrollTo(view->model()->index(view->rowOfDialog(c.id), 0));
            QApplication::processEvents();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, fixture.partCenter(c.id, Part::reorderButton));
            // A QPointer turns null when its menu is destroyed, which the wait at the end of the
            // round relies on. Without that wait the next round could find the old menu and read
            // the state of the prompt before.
            QPointer<DialogReorderMenu> menu;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return (menu = fixture.pane()->findChild<DialogReorderMenu*>()) != nullptr && menu->isVisible();
                },
                2000));
            EXPECT_EQ(menu->findChild<QPushButton*>("dialogReorderMenuItemMoveUp")->isEnabled(), c.canMoveUp);
            EXPECT_EQ(menu->findChild<QPushButton*>("dialogReorderMenuItemMoveDown")->isEnabled(), c.canMoveDown);
            menu->close();
            ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isNull(); }, 2000));
        }
    }
}

// Reads the toast shown now, or an empty string when there is none, so a test can poll it before
// the toast has come.
QString paneToastText()
{
    const std::optional<AppToastEntry>& current = AppToastController::instance().current();
    return current ? current->message : QString();
}

TEST(WorkspacePaneTest, ACardsCopyButtonCopiesItsOwnPromptAndItsArrowCopiesToTheTargetChosen)
{
    PaneFixture fixture;
    ASSERT_NE(fixture.app, nullptr);
    fixture.insertTask("t", "Task", "",
                       {{"p1", "DONE", "First prompt"}, {"p2", "OPEN", "Second prompt"}, {"p3", "DRAFT", ""}});
    ASSERT_TRUE(fixture.open("t", 3));
    QApplication::processEvents();
    DialogTimelineView* view = fixture.timeline();
    // The toast controller outlives a single test, so an older message with the same text could
    // otherwise satisfy the first wait.
    AppToastController::instance().clear();

    // The card's own prompt, not the one the composer holds, to the remembered target.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, fixture.partCenter("p1", Part::copyButton));
    ASSERT_TRUE(QTest::qWaitFor([] { return paneToastText() == "Copied for Codex CLI."; }, 5000));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "First prompt");

    // The arrow opens the target menu at the card; the target chosen is copied and remembered.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, fixture.partCenter("p2", Part::copyMenuButton));
    QWidget* claude = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return (claude = fixture.running.window->findChild<QWidget*>("copyTargetMenuItem-claudeCodeCli")) !=
                       nullptr &&
                   claude->isVisible();
        },
        2000));
    QWidget* menu = fixture.running.window->findChild<QWidget*>("copyTargetMenu");
    ASSERT_NE(menu, nullptr);
    const std::optional<QRect> arrow = view->globalPartRect("p2", Part::copyMenuButton);
    ASSERT_TRUE(arrow.has_value());
    // The mapped point lies one pixel past the menu's last column, while QRect::right() is the
    // last column itself. A menu starting at 100 with width 50 gives 150 against 149 when
    // perfectly aligned, so the tolerance of 2 covers that pixel and one more.
    EXPECT_LE(std::abs(menu->mapToGlobal(QPoint(menu->width(), 0)).x() - arrow->right()), 2);
    // The click goes to the parent of the named widget, at its centre, since no position is given.
    QTest::mouseClick(claude->parentWidget(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return paneToastText() == "Copied for Claude CLI."; }, 5000));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Second prompt");
    EXPECT_EQ(fixture.app->controller().drawerPreferences().lastPromptTarget, PromptTarget::claudeCodeCli);

    // A prompt with neither text nor attachments leaves the clipboard alone and claims nothing.
    AppToastController::instance().clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, fixture.partCenter("p3", Part::copyButton));
    // Nothing is expected to happen, so there is no condition to wait for; the pause gives an
    // unwanted copy or toast time to appear.
    QTest::qWait(500);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
    EXPECT_EQ(paneToastText(), QString());
}

TEST(WorkspacePaneTest, NotesLinksOpenTheirAddressAndADoublePressOpensTheNotesEditor)
{
    PaneFixture fixture;
    ASSERT_NE(fixture.app, nullptr);
    // The address stands in brackets with a full stop after them; the opened address must include
    // neither.
    fixture.insertTask("t", "Task", "see (https://example.com/a).", {});
    ASSERT_TRUE(fixture.open("t", 2));
    QApplication::processEvents();
    RecordingUrlOpener opener;
    fixture.pane()->setUrlOpener(opener);
    DialogTimelineView* view = fixture.timeline();
    const QRect notes = view->entryRect(0);
    const DialogTimelineEntry& entry = fixture.content().timeline().at(0);

    // Where the user would click: a point over the link's text.
    std::optional<QPoint> onLink;
    // Tries points 4 pixels apart across and 2 down until one hits the link. The outer condition
    // ends the search too, because the break leaves only the inner loop.
    for (int y = notes.top(); y < notes.bottom() && !onLink; y += 2) {
        for (int x = notes.left(); x < notes.right(); x += 4) {
            if (view->cardDelegate().notesLinkAt(notes, entry, QPointF(x, y))) {
                onLink = QPoint(x, y);
                break;
            }
        }
    }
    ASSERT_TRUE(onLink.has_value());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, *onLink);
    EXPECT_EQ(opener.opened, QStringList{"https://example.com/a"});

    // Attached after the click on the link, so that only the presses below are counted.
    QSignalSpy commands(&fixture.app->controller().pane(), &WorkspacePaneController::commandRequested);
    // The events are built by hand because the outcome depends on their timestamps, which are set
    // here to the millisecond. Each press is followed by its release 1 ms later, with no button
    // held any more.
    const auto press = [&](QPoint at, ulong timestamp) {
        QMouseEvent event(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        event.setTimestamp(timestamp);
        QApplication::sendEvent(view->viewport(), &event);
        QMouseEvent release(QEvent::MouseButtonRelease, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        release.setTimestamp(timestamp + 1);
        QApplication::sendEvent(view->viewport(), &release);
    };
    const QPoint first = notes.topLeft() + QPoint(20, 10);
    // 60 across and 80 down put the points exactly 100 pixels apart; the assertion makes sure that
    // the second still falls on the notes card.
    const QPoint second = first + QPoint(60, 80);
    ASSERT_TRUE(notes.contains(second));
    press(first, 100'000);
    // 301 ms after the first press is too late to count as a double press.
    press(second, 100'301);
    EXPECT_EQ(commands.count(), 0);
    // The long gap, 200,000 against 100,301, keeps this press from pairing with the one before it.
    press(first, 200'000);
    // 300 ms still counts, even at 100 pixels apart, and the pair gives one command, not one for
    // each press.
    press(second, 200'300);
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands.at(0).at(0).value<PaneCommand>(), PaneCommand::showConversationTaskNotesDialog);
}

TEST(WorkspacePaneTest, TheViewStateKeepsExpandedPromptsAndTheOffsetAndATaskSwitchClearsThem)
{
    PaneFixture fixture;
    ASSERT_NE(fixture.app, nullptr);
    std::vector<Prompt> prompts;
    // Sixty rows make the timeline long enough for an offset of 500.
    for (int index = 0; index < 60; ++index) {
        prompts.push_back({QStringLiteral("p%1").arg(index), "OPEN", QStringLiteral("Prompt number %1").arg(index)});
    }
    fixture.insertTask("long", "Long", "", prompts);
    fixture.insertTask("other", "Other", "", {{"o1", "OPEN", "Other"}});
    ASSERT_TRUE(fixture.open("long", 60));
    QApplication::processEvents();
    WorkspacePane* pane = fixture.pane();
    pane->togglePromptExpanded("p3");
    fixture.timeline()->setScrollOffset(500);

    WorkspacePaneController& handle = fixture.app->controller().pane();
    const WorkspacePaneViewState captured = handle.captureViewState(QStringLiteral("long"), QStringLiteral("p3"));
    EXPECT_EQ(captured.dialogListOffset, 500);
    EXPECT_EQ(captured.expandedPromptDialogIds, QStringList{"p3"});
    EXPECT_EQ(captured.selectedConversationId, "long");

    ASSERT_TRUE(fixture.open("other", 1));
    EXPECT_TRUE(pane->promptExpansion().overrideDialogIds().isEmpty());
    ASSERT_TRUE(fixture.open("long", 60));

    // A restored offset is applied once the timeline is long enough.
    handle.restoreViewState(captured);
    EXPECT_EQ(pane->promptExpansion().overrideDialogIds(), QStringList{"p3"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.timeline()->scrollOffset() == 500; }, 5000));
    // An offset left pending would mean that the restore had not been finished.
    EXPECT_FALSE(pane->pendingTimelineOffset().has_value());
}

// The task before goes from the pane at the switch itself, not once the new task's list arrives:
// its queries are issued first, and its prompts are let go after.
TEST(WorkspacePaneTest, ATaskSwitchEmptiesThePaneAtOnceAndTheNewListFillsIt)
{
    PaneFixture fixture;
    ASSERT_NE(fixture.app, nullptr);
    std::vector<Prompt> prompts;
    for (int index = 0; index < 30; ++index) {
        prompts.push_back({QStringLiteral("p%1").arg(index), "OPEN", QStringLiteral("Prompt number %1").arg(index)});
    }
    fixture.insertTask("long", "Long", "", prompts);
    fixture.insertTask("other", "Other", "", {{"o1", "OPEN", "Other one"}, {"o2", "DONE", "Other two"}});
    ASSERT_TRUE(fixture.open("long", 30));

    TaskPaneContentController& content = fixture.content();
    // What the pane held at the moment of the switch. Rows and hasPromptList start at values the
    // checks below reject, so a field that was never filled would not pass unnoticed.
    struct AtSwitch {
        int rows = -1;
        std::size_t prompts = 0;
        bool hasPromptList = true;
    };
    std::optional<AtSwitch> atSwitch;
    // Context object for the connection. It is declared after the locals the lambda captures and
    // so destroyed before them, which ends the connection while they still exist.
    QObject receiver;
    QObject::connect(&content, &TaskPaneContentController::conversationChanged, &receiver, [&] {
        // Only the first signal for the new task is kept, since later ones could already see its
        // prompts.
        if (!atSwitch && content.conversationId() == QStringLiteral("other")) {
            atSwitch = AtSwitch{content.timeline().rowCount(), content.prompts().size(), content.hasPromptList()};
        }
    });
    ASSERT_TRUE(fixture.open("other", 2));
    ASSERT_TRUE(atSwitch.has_value());
    EXPECT_EQ(atSwitch->rows, 0);
    EXPECT_EQ(atSwitch->prompts, 0u);
    EXPECT_FALSE(atSwitch->hasPromptList);
    ASSERT_EQ(content.prompts().size(), 2u);
    EXPECT_EQ(content.prompts()[0].dialog.id, "o1");
    EXPECT_EQ(content.prompts()[1].dialog.id, "o2");

    // Back to the long task: its list comes whole again.
    ASSERT_TRUE(fixture.open("long", 30));
    EXPECT_EQ(content.prompts().front().dialog.id, "p0");
}

// A long task's first cards come before the rest of its prompts are read; its notes, placed
// after every prompt, wait for the last of them, and quick find is told of the task only then.
TEST(WorkspacePaneTest, ALongTasksFirstPromptsComeFirstAndItsClosingNotesOnceAllAreIn)
{
    PaneFixture fixture;
    ASSERT_NE(fixture.app, nullptr);
    // Enough prompts that the list arrives in more than one step, which the test needs in order to
    // see a partial timeline.
    constexpr int kPrompts = 150;
    std::vector<Prompt> prompts;
    for (int index = 0; index < kPrompts; ++index) {
        prompts.push_back({QStringLiteral("p%1").arg(index), "OPEN", QStringLiteral("Prompt number %1").arg(index)});
    }
    fixture.insertTask("long", "Long", "Closing notes", prompts);

    TaskPaneContentController& content = fixture.content();
    // The state of the timeline after one change, gathered for each change so that the steps
    // between can be checked too.
    struct Shown {
        int rows = 0;
        bool hasPromptList = false;
        bool endsWithNotes = false;
    };
    std::vector<Shown> shown;
    QObject receiver;
    QObject::connect(&content, &TaskPaneContentController::timelineChanged, &receiver, [&] {
        const auto& rows = content.timeline().records();
        // Changes that leave the timeline empty are passed over, so the first record is the first
        // time cards were there.
        if (content.conversationId() == QStringLiteral("long") && !rows.empty()) {
            shown.push_back(
                {int(rows.size()), content.hasPromptList(), rows.back().kind == DialogTimelineEntry::Kind::notes});
        }
    });
    // 150 prompts and the notes card make 151 rows.
    ASSERT_TRUE(fixture.open("long", kPrompts + 1));
    // An assertion, not an expectation: front() and back() need records to read, and with a single
    // one there would have been no partial step.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_LT(shown.front().rows, kPrompts);
    EXPECT_FALSE(shown.front().hasPromptList);
    EXPECT_FALSE(shown.front().endsWithNotes);
    EXPECT_EQ(shown.back().rows, kPrompts + 1);
    EXPECT_TRUE(shown.back().hasPromptList);
    EXPECT_TRUE(shown.back().endsWithNotes);
    // Holds for each step between as well: the notes never stand below a list that is still
    // growing, nor are they absent from a complete one.
    for (const Shown& partial : shown) {
        EXPECT_EQ(partial.endsWithNotes, partial.hasPromptList);
    }
    std::vector<QString> order;
    for (const DialogListItem& item : content.prompts()) {
        order.push_back(item.dialog.id);
    }
    // The right count with p0 first and p149 last shows that the later prompts were joined on
    // behind the first ones.
    ASSERT_EQ(order.size(), std::size_t(kPrompts));
    EXPECT_EQ(order.front(), "p0");
    EXPECT_EQ(order.back(), QStringLiteral("p%1").arg(kPrompts - 1));
}

TEST(WorkspacePaneTest, AnotherTaskStartsWithTheComposerAtItsDefaultSizeUnlessItsSizeIsRemembered)
{
    PaneFixture fixture;
    ASSERT_NE(fixture.app, nullptr);
    fixture.insertTask("a", "A", "", {{"a1", "DONE", "First"}});
    fixture.insertTask("b", "B", "", {{"b1", "DONE", "Second"}});
    WorkspaceScreenController& screen = fixture.app->controller();
    // Puts the three fields that describe the composer's form into one value. The tuple holds
    // copies, so a form kept earlier does not change along with the view state.
    const auto composerForm = [&] {
        const WorkspacePaneViewState& state = screen.pane().viewState();
        return std::tuple(state.isComposerExpanded, state.isInputMinimized, state.composerBodyHeightOverride);
    };
    const auto defaultForm = std::tuple(false, false, std::optional<double>());
    ASSERT_TRUE(fixture.open("a", 1));
    screen.pane().request(PaneCommand::toggleComposerExpanded);
    // Without a real change here, the comparison after the switch would pass even if nothing were
    // reset.
    ASSERT_NE(composerForm(), defaultForm);
    ASSERT_TRUE(fixture.open("b", 1));
    EXPECT_EQ(composerForm(), defaultForm);

    // The preference is named by a pointer to its member. From here on a task switch must leave
    // the composer's form as it is.
    screen.setDrawerSwitch(&WorkspaceDrawerPreferences::rememberComposerSize, true);
    screen.pane().request(PaneCommand::toggleComposerMinimized);
    const auto minimised = composerForm();
    ASSERT_NE(minimised, defaultForm);
    ASSERT_TRUE(fixture.open("a", 1));
    // Task "a" was left with its composer expanded, yet it opens minimised: the remembered size is
    // the last one used, not one kept for each task.
    EXPECT_EQ(composerForm(), minimised);
}

TEST(WorkspacePaneTest, TheNarrowLayoutShowsABackButtonThatReturnsToTheTaskList)
{
    PaneFixture fixture;
    ASSERT_NE(fixture.app, nullptr);
    fixture.insertTask("t", "Task", "", {{"p1", "OPEN", "First"}});
    // Narrow enough for the layout that shows either the task list or the workspace, where the
    // back button is needed.
    fixture.running.window->resize(900, 800);
    ASSERT_TRUE(fixture.open("t", 1));
    auto* back = fixture.pane()->findChild<QWidget*>("workspacePaneBackButton");
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return back->isVisible(); }, 5000));
    EXPECT_EQ(back->accessibleName(), "Back");
    QTest::mouseClick(back, Qt::LeftButton);
    // Read without a wait, so the click has to change the flag before it returns.
    EXPECT_FALSE(fixture.app->controller().mobileShowsWorkspace());

    fixture.running.window->resize(1280, 800);
    // The back button has just cleared this flag, so it is set again before the wide layout is
    // expected to show the pane without that button.
    fixture.app->controller().setMobileShowsWorkspace(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !back->isVisible() && fixture.pane()->isVisible(); }, 5000));
}

// scripts/screenshots.sh sets QUILLORY_SCREENSHOT_DIR to look at the pane.
TEST(WorkspacePaneTest, GrabsAPaneWithNotesAndPrompts)
{
    PaneFixture fixture;
    ASSERT_NE(fixture.app, nullptr);
    fixture.insertTask("t", "Release checklist for 2.4",
                       "Ship after the sync fix. Tracking: https://example.com/releases/2.4.",
                       {{"p1", "DONE", "Summarise the changes since 2.3 as release notes.\n\nGroup them by area."},
                        {"p2", "EXECUTING", QString(60, QLatin1Char('x')).replace(QLatin1Char('x'), "word ")},
                        {"p3", "REJECTED", "Draft the announcement."}});
    ASSERT_TRUE(fixture.open("t", 4));
    // Gives the window time to settle before it is pictured.
    QTest::qWait(300);
    const QImage image = fixture.running.window->grab().toImage();
    // The grabbed picture is measured in device pixels, so this holds at a scale factor of 1; at 2
    // it would be 2560 by 1600.
    EXPECT_EQ(image.size(), QSize(1280, 800));
    EXPECT_TRUE(testing::keepReadmePicture(image, QStringLiteral("workspace-pane.png")));
}

// A new prompt joins the end of the timeline once it is stored; the timeline scrolls so that its
// card shows whole above the composer, even from the top of a long task.
TEST(WorkspacePaneTest, ANewPromptsCardScrollsFullyIntoViewOnceStored)
{
    PaneFixture fixture;
    ASSERT_NE(fixture.app, nullptr);
    std::vector<Prompt> prompts;
    // Twelve prompts of three lines each make the timeline taller than its viewport, so that there
    // is something to scroll.
    for (int i = 1; i <= 12; ++i) {
        prompts.push_back({QStringLiteral("p%1").arg(i), QStringLiteral("DONE"),
                           QStringLiteral("Prompt %1\nwith a second line\nand a third").arg(i)});
    }
    fixture.insertTask("long", "Long task", QString(), prompts);
    ASSERT_TRUE(fixture.open("long", 12));
    DialogTimelineView* timeline = fixture.timeline();
    // The scroll range exists only once the rows are laid out. Waiting for it makes sure that the
    // new card starts out of reach below the top.
    ASSERT_TRUE(QTest::qWaitFor([&] { return timeline->isVisible() && timeline->maximumScrollOffset() > 0; }, 5000));
    timeline->setScrollOffset(0);

    auto* newPrompt = fixture.pane()->findChild<QToolButton*>("workspacePaneNewPromptButton");
    ASSERT_NE(newPrompt, nullptr);
    QTest::mouseClick(newPrompt, Qt::LeftButton);
    ConversationEditorService& editor = fixture.app->controller().editor();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return editor.session().context() && !editor.session().context()->isPersisted; }, 5000));
    // Kept now, because the stored prompt appears in the timeline under this same id.
    const QString draft = editor.session().context()->dialogId;
    auto* field = fixture.app->findChild<ComposerTextEditor*>(QStringLiteral("composerTextEditor"));
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, "The newest prompt");
    // rowOfDialog is negative while the prompt has no row; typing text is what leads to its being
    // stored and listed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return timeline->rowOfDialog(draft) >= 0; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The row is looked up at each poll, and visualRect is in viewport coordinates, so
            // contains() is true only when no edge of the card is cut off.
            const QRect card = timeline->visualRect(timeline->model()->index(timeline->rowOfDialog(draft), 0));
            return timeline->viewport()->rect().contains(card);
        },
        5000));
    // The new card is the last row, so showing it whole leaves the timeline at its end.
    EXPECT_EQ(timeline->scrollOffset(), timeline->maximumScrollOffset());
    // Lets the editor's outstanding work finish before the fixture and its window are torn down.
    testing::runToCompletion(editor.waitForBackgroundWork());
}

} // namespace
} // namespace quillory
