/*
 * Drives the running notepad screen of the app through clicks, key chords and synthetic drag
 * events, then checks the outcome in widgets, controller state, the preferences file and the
 * database. Tests built on the fixture start in the default mode, switch to notepad mode and
 * create tasks with the screen's own button. Most effects arrive later through the event loop, so
 * a step waits with a timeout for its condition before the next one acts. Checks made without a
 * wait require the effect to be there at once. Task and project ids are also the suffixes of
 * widget object names, which is how tabs, groups and menu entries are found.
 */
#include "app/shown_workspace.h"
#include "app/storage_scope.h"
#include "app/workspace_repositories.h"
#include "app/workspace_scope.h"
#include "application/notepad/notepad_editor_session.h"
#include "application/notepad/notepad_mode_bridge.h"
#include "application/notepad/notepad_mode_controller.h"
#include "application/notepad/notepad_mode_parts.h"
#include "application/search/workspace_quick_search_service.h"
#include "application/services/editor/composer_text_controller.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_conversation_operations.h"
#include "application/services/editor/prompt_session.h"
#include "application/services/window_placement/preference_window_placement_store.h"
#include "application/services/window_placement/window_mode_geometry_coordinator.h"
#include "application/workspace/workspace_screen_controller.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/project_repository.h"
#include "infrastructure/repositories/snippet_repository.h"
#include "presentation/menus/conversation_context_menu.h"
#include "presentation/notepad/notepad_active_prompt_block.h"
#include "presentation/notepad/notepad_conversation_editor.h"
#include "presentation/notepad/notepad_conversation_picker.h"
#include "presentation/notepad/notepad_drag_auto_scroller.h"
#include "presentation/notepad/notepad_mode_screen.h"
#include "presentation/notepad/notepad_project_group.h"
#include "presentation/notepad/notepad_task_drag.h"
#include "presentation/notepad/notepad_task_list_model.h"
#include "presentation/workspace/composer/composer_text_editor.h"
#include "presentation/workspace/guide/workspace_shortcut_guide_row.h"
#include "presentation/workspace/timeline/dialog_reorder_menu.h"
#include "presentation/workspace/workspace_screen.h"
#include "support/fake_desktop_window_host.h"
#include "support/run_to_completion.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QWheelEvent>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::ShownWorkspace;

// GoogleTest builds a new instance of this fixture for each test, so a test starts with its own
// running app and in the default mode. The helpers look widgets up by object name at every call
// instead of keeping pointers, because entering, leaving, searching and dragging make and remove
// widgets.
class NotepadModeScreenTest : public ::testing::Test {
protected:
    // The three accessors cover different questions: the bridge tells which mode is on and whether
    // a switch is under way, the controller holds the open tabs and the bar's placement, and the
    // editor service holds the selected task and the text being written. Tests often compare the
    // last two, since both carry the current task.
    NotepadModeBridge& bridge() const { return shown.app->notepad().bridge(); }
    NotepadModeController& notepad() const { return shown.app->notepad().controller(); }
    ConversationEditorService& editor() const { return shown.app->controller().editor(); }

    // Must be called from the default mode, where the entry button is visible. It returns null
    // when the button is missing and also when the screen cannot be found after the wait, so
    // callers assert on the result. The checks in here are EXPECT, because GoogleTest's ASSERT
    // macros cannot be used in a function that returns a value.
    NotepadModeScreen* enter()
    {
        auto* button = shown.find<QAbstractButton>("notepadModeEntryButton");
        EXPECT_NE(button, nullptr);
        if (button == nullptr) {
            return nullptr;
        }
        EXPECT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        // The mode flag alone is not enough: a click made while the transition still runs could
        // reach a screen that is not ready, so both conditions must hold.
        EXPECT_TRUE(QTest::qWaitFor([&] { return bridge().isNotepadMode() && !bridge().isTransitioning(); }, 10000));
        return shown.find<NotepadModeScreen>("notepadModeScreen");
    }

    // Creates a task through the screen's own "New task" button and waits until it is selected.
    QString createTask()
    {
        // Remembered before the click, because a selection that already exists would otherwise
        // satisfy the wait below at once and the helper would return the previous task's id.
        const std::optional<QString> before = editor().session().selectedConversationId();
        auto* button = shown.find<QAbstractButton>("notepadTopNewTaskButton");
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // Three things must agree before the next step is sound: the editor service has a
                // new selection, the notepad controller has made the same task active, and the
                // screen accepts input again.
                const auto selected = editor().session().selectedConversationId();
                return selected && selected != before && notepad().state().activeConversationId == selected &&
                       !screen()->isInteractionBlocked();
            },
            10000));
        // After a timeout this is whatever is selected at that point, or an empty string when
        // nothing is. The failed EXPECT above records the failure, but the calling test runs on.
        return editor().session().selectedConversationId().value_or(QString());
    }

    NotepadModeScreen* screen() const { return shown.find<NotepadModeScreen>("notepadModeScreen"); }

    bool waitForTab(const QString& id) const
    {
        // Looks for a tab of the bar above the editor only; rows of the left bar are not widgets
        // with such names and are read with leftRows(). Finding the tab says that it exists, not
        // that its task is selected or loaded.
        return QTest::qWaitFor([&] { return shown.find("notepadHorizontalTask-" + id) != nullptr; }, 10000);
    }

    std::optional<QString> storedPreference(const char* key) const
    {
        // Reads the file on disk rather than the preferences object in memory, so a match proves
        // that the value was written. A file that cannot be opened, text that is not JSON, an
        // absent key and a value that is not a string all give nullopt.
        QFile file(shown.running.preferencesPath());
        if (!file.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        // With the last argument false the parser does not throw on malformed text but returns a
        // discarded value, which then fails is_object() below.
        const auto json = nlohmann::ordered_json::parse(file.readAll().toStdString(), nullptr, false);
        if (!json.is_object() || !json.contains(key) || !json[key].is_string()) {
            return std::nullopt;
        }
        return QString::fromStdString(json[key].get<std::string>());
    }

    // The left task bar's rows as "<kind>:<text>", the way a screen reader reads them.
    QStringList leftRows() const
    {
        QStringList rows;
        auto* list = shown.find<QAbstractItemView>("notepadVerticalTaskList");
        if (list == nullptr || !list->isVisible()) {
            return rows;
        }
        // The cast is unchecked, so the list must keep using a NotepadTaskListModel directly; a
        // proxy model put in between would break this helper.
        auto* model = static_cast<NotepadTaskListModel*>(list->model());
        for (const NotepadTaskBarRow& row : model->rows()) {
            // Indexed by the numeric value of the row's kind, so the order here must follow the
            // enumerators, and a new kind needs an entry. The row number comes from the distance
            // between the row's address and the start of the storage, which works because the loop
            // variable is a reference into contiguous rows. A result reads like "task:Untitled
            // task".
            static const char* kinds[] = {"group", "task", "header", "snippet", "state"};
            rows << QString(kinds[int(row.kind)]) + ":" + model->index(&row - model->rows().data()).data().toString();
        }
        return rows;
    }

    // Tests assert that this is not null after pressing the search button; it is looked up again
    // at each use.
    QLineEdit* searchField() const { return shown.find<QLineEdit>("notepadSearchField"); }

    // The visible widget of that type (and key), waited for.
    template <typename T> T* waitForShown(const QString& key = QString()) const
    {
        // Menus and dialogs can be top-level widgets of their own, so all of them are searched and
        // not just the main window. findChildren() leaves out the widget it is called on, hence
        // the separate check of the top-level widget itself. With no key any visible widget of the
        // type matches. After five seconds without a match the result stays null, which the caller
        // has to check.
        T* found = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    for (T* candidate : top->findChildren<T*>(key)) {
                        if (candidate->isVisible()) {
                            found = candidate;
                            return true;
                        }
                    }
                    auto* itself = qobject_cast<T*>(top);
                    if (itself != nullptr && itself->isVisible() && (key.isEmpty() || itself->objectName() == key)) {
                        found = itself;
                        return true;
                    }
                }
                return false;
            },
            5000);
        return found;
    }

    // The statement needs exactly one placeholder, which the id fills, and its first column must
    // be an integer. No row and a NULL both count as 0. The query and the id are captured by
    // value, so the read does not depend on the caller's strings.
    qint64 countRows(const QString& sql, const QString& id) const
    {
        return testing::runToCompletion(
            shown.app->workspace().storage().database().read<qint64>([sql, id](SqliteConnection& connection) {
                const SqlRows rows = connection.query(sql, {SqlValue(id)});
                return rows.empty() ? qint64(0) : rows[0].read<qint64>(0).value_or(0);
            }));
    }

    // Replaces the search query by typing it.
    void search(const QString& query) const
    {
        // Goes through real key events, so the field reacts to each character as it would for a
        // person. An empty query is allowed: the selection is deleted, nothing is typed, and the
        // field ends up cleared. The search button must have been pressed before, as the field is
        // used without a null check.
        QLineEdit* field = searchField();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, query);
    }

    // Types into whatever has the keyboard focus, once the editor holds it.
    void typeIntoEditor(const QString& text) const
    {
        // isAncestorOf() answers false for a null focus widget, so the wait also covers the time
        // when nothing has the focus. An empty text makes this a pure wait for the editor's focus.
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QWidget* editorView = shown.find("notepadConversationEditor");
                return editorView != nullptr && editorView->isAncestorOf(QApplication::focusWidget());
            },
            10000));
        QTest::keyClicks(QApplication::focusWidget(), text);
    }

    // The app lives exactly as long as the fixture, so screens and repositories reached through it
    // must not be used beyond the test.
    ShownWorkspace shown{1200};
};

// Runs with tabs a, b, c. Closing the selected b must select its right neighbour c; a then closes
// while c stays selected; closing c leaves no selection, and the empty editor takes the place of
// the prompt.
TEST_F(NotepadModeScreenTest, ClosingTabsHandsTheSelectionOnAndTheLastShowsTheEmptyEditor)
{
    ASSERT_NE(enter(), nullptr);
    const QString a = createTask();
    const QString b = createTask();
    const QString c = createTask();
    ASSERT_TRUE(waitForTab(a) && waitForTab(b) && waitForTab(c));
    EXPECT_EQ(notepad().state().openConversationIds, (QStringList{a, b, c}));

    // Selecting the middle tab by a click, then closing it, selects the next.
    QTest::mouseClick(shown.find("notepadHorizontalTask-" + b), Qt::LeftButton);
    // A tab's click is complete only when the selection has changed and the screen has stopped
    // blocking input; the close click below relies on both.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return editor().session().selectedConversationId() == b && !screen()->isInteractionBlocked(); }, 10000));
    QTest::mouseClick(shown.find<QAbstractButton>("notepadCloseTask-" + b), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notepad().state().isOpen(b); }, 10000));
    // No wait here: by the time b has left the list of open tabs, the selection must already have
    // moved to c.
    EXPECT_EQ(editor().session().selectedConversationId(), c);

    // The order matters. The first round closes a tab that is not selected, the second closes the
    // last one, which is the case that ends without a selection.
    for (const QString& id : {a, c}) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !screen()->isInteractionBlocked(); }, 10000));
        QTest::mouseClick(shown.find<QAbstractButton>("notepadCloseTask-" + id), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !notepad().state().isOpen(id); }, 10000));
    }
    // Leaving the list of open tabs and losing the selection are waited for separately, since for
    // the last tab there is no neighbour whose selection would mark the end of the close.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor().session().selectedConversationId().has_value(); }, 10000));
    QWidget* empty = shown.find("notepadEmptyEditor");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return empty->isVisible(); }, 5000));
    bool saysOpenATask = false;
    // The label is found by its text among all labels inside the empty editor, so the check does
    // not depend on its object name or position.
    for (QLabel* label : empty->findChildren<QLabel*>()) {
        saysOpenATask = saysOpenATask || label->text() == "Open a task and start writing";
    }
    EXPECT_TRUE(saysOpenATask);
    // The hints name what each shortcut switches to.
    auto* modeHint = shown.find<WorkspaceShortcutGuideRow>("notepadEmptyShortcutHint-global.toggleNotepadMode");
    auto* barHint =
        shown.find<WorkspaceShortcutGuideRow>("notepadEmptyShortcutHint-global.toggleNotepadTaskBarPlacement");
    ASSERT_NE(modeHint, nullptr);
    ASSERT_NE(barHint, nullptr);
    EXPECT_EQ(modeHint->label(), "Default mode");
    EXPECT_EQ(barHint->label(), "Vertical bar");
    // Without an open prompt there is no caret to report and no task to add a prompt to, so the
    // one is hidden and the other disabled.
    EXPECT_FALSE(shown.find("notepadCaretLocation")->isVisible());
    EXPECT_FALSE(shown.find<QAbstractButton>("notepadNewPromptButton")->isEnabled());
}

// The two bottom buttons outlive the change of placement, so the pointers taken here serve until
// the exit click. After that click the screen goes away and they must not be touched.
TEST_F(NotepadModeScreenTest, BottomBarTogglesThePlacementAndNamesTheWayBack)
{
    ASSERT_NE(enter(), nullptr);
    auto* toggle = shown.find<QAbstractButton>("notepadToggleTaskBarButton");
    auto* exitButton = shown.find<QAbstractButton>("notepadExitButton");
    ASSERT_NE(toggle, nullptr);
    ASSERT_NE(exitButton, nullptr);
#ifndef Q_OS_MACOS
    // The tooltip ends with the shortcut as the platform writes it, and macOS uses key symbols in
    // place of these words, so the exact text is compared elsewhere only.
    EXPECT_EQ(toggle->toolTip(), "Move task bar to the left (Ctrl+Alt+Shift+A)");
#endif
    EXPECT_EQ(exitButton->text(), "Default mode");
    EXPECT_EQ(exitButton->toolTip(), "Return to default mode");

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(notepad().state().taskBarPlacement, NotepadTaskBarPlacement::left);
    // Read straight after the click, so the new placement must have reached the preferences file
    // before the click returns, not at some later save.
    EXPECT_EQ(storedPreference("workspace.notepad.taskBarPlacement"), "left");
    // Compared up to the opening bracket only, which keeps the check independent of how the
    // platform spells the shortcut.
    EXPECT_TRUE(toggle->toolTip().startsWith("Move task bar to the top ("));

    QTest::mouseClick(exitButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bridge().isNotepadMode() && !bridge().isTransitioning(); }, 10000));
    // The mode switch can be over before the screen is gone, so its disappearance gets a wait of
    // its own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen() == nullptr; }, 5000));
    EXPECT_TRUE(shown.find("notepadModeEntryButton")->isVisible());
}

// Shows that no button is needed: one chord enters, the same chord with Alt moves the bar while in
// notepad mode, and a chord with Meta leaves.
TEST_F(NotepadModeScreenTest, TheKeyboardEntersAndLeavesNotepadMode)
{
    shown.press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bridge().isNotepadMode() && !bridge().isTransitioning(); }, 10000));
    EXPECT_NE(screen(), nullptr);
    shown.press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(notepad().state().taskBarPlacement, NotepadTaskBarPlacement::left);
    // A second way out with Meta in place of Ctrl. The window placement test at the end leaves
    // with the same Ctrl chord that it entered with, so both have to keep working.
    shown.press(Qt::Key_A, Qt::MetaModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bridge().isNotepadMode() && !bridge().isTransitioning(); }, 10000));
}

// Sets up one task in Website and one without a project, so that both groups exist and the Website
// group can be offered a task it must refuse and a task it must take.
TEST_F(NotepadModeScreenTest, DroppingATabOnAnotherProjectsGroupMovesTheTask)
{
    ProjectRepository& projects = shown.app->workspace().repositories().projects;
    ConversationRepository& conversations = shown.app->workspace().repositories().conversations;
    const QString website = testing::runToCompletion(projects.createProject(QStringLiteral("Website")));
    ASSERT_NE(enter(), nullptr);
    const QString a = createTask();
    ASSERT_TRUE(waitForTab(a));
    // Moved before b is created, so that a has a tab in the Website group while b, created
    // afterwards, lands in the group of tasks without a project.
    testing::runToCompletion(editor().tasks().moveConversationToProject(ConversationId(a), ProjectId(website), true));
    const QString b = createTask();
    ASSERT_TRUE(waitForTab(b));
    const QString groupKey = "notepadHorizontalProjectGroup-" + website;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return shown.find(groupKey) != nullptr &&
                   shown.find("notepadHorizontalProjectGroup-project_no_project") != nullptr;
        },
        10000));

    // A task of the group's own project is refused; b, of no project, is taken. The drop reaches
    // the same handler a real drag ends in.
    auto* group = shown.find<NotepadProjectGroup>(groupKey);
    // Offers a task to the group and returns its answer. The event holds a bare pointer to the
    // mime data, so the unique_ptr must live until sendEvent() has returned.
    const auto dragEnter = [&](const QString& id) {
        std::unique_ptr<QMimeData> data(notepad_task_drag::mimeDataFor(id));
        QDragEnterEvent event(QPoint(5, 5), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(group, &event);
        return event.isAccepted();
    };
    EXPECT_FALSE(dragEnter(a));
    ASSERT_TRUE(dragEnter(b));
    std::unique_ptr<QMimeData> data(notepad_task_drag::mimeDataFor(b));
    // Sent only after the group has accepted the enter event for b, which is the order Qt keeps in
    // a real drag: a widget that refused the enter gets no drop.
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(group, &drop);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Asks the database rather than the tabs, so the test passes only when the move has
            // been stored. The write follows the drop asynchronously, hence the polling.
            const std::optional<Conversation> row = testing::runToCompletion(conversations.getById(b));
            return row && row->projectId == website;
        },
        10000));
}

TEST_F(NotepadModeScreenTest, SearchingInTheLeftBarListsSnippetsStatesAndInsertsASnippet)
{
    SnippetRepository& snippets = shown.app->workspace().repositories().snippets;
    // The content is "zebrafish checklist" and the title "Zebra notes". The query "zebrafish"
    // therefore matches through the content alone, while the result row shows the title, and the
    // two cannot be mixed up unnoticed.
    const std::optional<QString> snippet = testing::runToCompletion(snippets.saveSnippet(
        QStringLiteral("zebrafish checklist"), std::nullopt, false, std::nullopt, QStringLiteral("Zebra notes")));
    ASSERT_TRUE(snippet.has_value());
    ASSERT_NE(enter(), nullptr);
    const QString task = createTask();
    typeIntoEditor("draft text");
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor().session().composer().text() == "draft text"; }, 5000));
    // Taken while the prompt is known to be open; it is the key under which the stored text is
    // looked up after the snippet has been inserted.
    const QString dialogId = editor().session().context()->dialogId;

    QTest::mouseClick(shown.find<QAbstractButton>("notepadToggleTaskBarButton"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return leftRows().contains("task:Untitled task"); }, 10000))
        << leftRows().join(" | ").toStdString();
    auto* searchButton = shown.find<QAbstractButton>("notepadSearchButton");
    EXPECT_EQ(searchButton->toolTip(), "Search tasks and snippets");
    QTest::mouseClick(searchButton, Qt::LeftButton);
    ASSERT_NE(searchField(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return searchField()->hasFocus(); }, 5000));
    EXPECT_EQ(searchField()->placeholderText(), "Search tasks and snippets");

    // A query only a snippet matches: its header and row, no task group and no state row.
    search("zebrafish");
    // The list may pass through an empty state and the "Searching…" row on its way to the result,
    // so the wait skips both before the exact comparison.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !leftRows().isEmpty() && !leftRows().contains("state:Searching…"); }, 10000));
    EXPECT_EQ(leftRows(), (QStringList{"header:Snippets, 1 found", "snippet:Insert snippet Zebra notes"}));

    // Inserting it into the prompt's text puts it after an empty line; the draft follows.
    auto* list = shown.find<QAbstractItemView>("notepadVerticalTaskList");
    // Row 0 is the header and row 1 the snippet. Item views take mouse input on their viewport,
    // and visualRect() gives its rectangle in the same coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
    // The draft keeps its text, two line feeds make the empty line, and the snippet's content
    // follows: "draft text", an empty line, "zebrafish checklist". The title is not inserted.
    const QString expected = "draft text\n\nzebrafish checklist";
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor().session().composer().text() == expected; }, 5000));
    // The session's text changes first and the stored text follows with the save, which is why
    // this second wait is separate and longer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.running.storedText(dialogId) == expected; }, 10000));

    // Nothing matches: "Searching…" while the search waits and runs, then the empty state.
    search("qqqnowhere");
    // Checked without a wait on purpose: the old snippet rows must be gone as soon as the last key
    // is typed, so that results of the previous query are never shown for the new one.
    EXPECT_EQ(leftRows(), (QStringList{"state:Searching…"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return leftRows() == QStringList{"state:No tasks or snippets found"}; }, 10000))
        << leftRows().join(" | ").toStdString();

    // A pattern that does not compile: the error under the field and as the bar's row.
    search("(unclosed");
    // The text was typed before the mode is changed, so choosing the regular expression entry must
    // by itself evaluate the present query again. The unclosed bracket is ordinary text in a plain
    // search and an error only as a pattern.
    auto* field = shown.find<QWidget>("notepadSearchOutlineShell");
    ASSERT_NE(field, nullptr);
    auto* options = field->findChild<QAbstractButton*>("workspaceSearchCompactModeMenu");
    ASSERT_NE(options, nullptr);
    QTest::mouseClick(options, Qt::LeftButton);
    QWidget* regex = nullptr;
    // The menu entry may appear after the click, so it is looked up afresh in each round and the
    // pointer is kept from the round in which it is visible.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (regex = shown.find("workspaceSearchCompactModeMenuItem-2")) != nullptr && regex->isVisible(); },
        5000));
    QTest::mouseClick(regex, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return leftRows() == QStringList{"state:Invalid regular expression"}; }, 10000))
        << leftRows().join(" | ").toStdString();
    auto* error = shown.find<QLabel>("notepadSearchError");
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), "Invalid regular expression");

    // Escape clears the query first, then hides the search and gives the editor the keyboard.
    QTest::keyClick(searchField(), Qt::Key_Escape);
    EXPECT_TRUE(searchField()->text().isEmpty());
    EXPECT_TRUE(searchField()->isVisible());
    // The task rows come back from clearing the query alone, while the search field is still open.
    EXPECT_TRUE(QTest::qWaitFor([&] { return leftRows().contains("task:Untitled task"); }, 5000));
    QTest::keyClick(searchField(), Qt::Key_Escape);
    EXPECT_FALSE(screen()->isFullTextSearchVisible());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return shown.find("notepadConversationEditor")->isAncestorOf(QApplication::focusWidget()); }, 5000));
    // Searching, inserting and closing the search must not have changed which task is active.
    EXPECT_EQ(notepad().state().activeConversationId, task);
}

// With the bar on top a search filters the tabs in place. Each task gets a prompt with a word the
// other lacks, so a query for one must remove the other's tab.
TEST_F(NotepadModeScreenTest, SearchingAboveTheTabsHidesTabsWithoutAHitUntilTheQueryClears)
{
    ASSERT_NE(enter(), nullptr);
    const QString apple = createTask();
    typeIntoEditor("apple orchard");
    const QString banana = createTask();
    typeIntoEditor("banana harbour");
    ASSERT_TRUE(waitForTab(apple) && waitForTab(banana));

    QTest::mouseClick(shown.find<QAbstractButton>("notepadSearchButton"), Qt::LeftButton);
    ASSERT_NE(searchField(), nullptr);
    // The wording differs from the left bar's "Search tasks and snippets", because above the tabs
    // the search covers just the tasks that are open.
    EXPECT_EQ(searchField()->placeholderText(), "Search open tasks");
    // The prompts reach the index a moment after their autosave; search until they are found.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The query is typed again in every round, since a search that ran before the prompt
            // was indexed need not correct itself later. Each round gets one second to show the
            // right tabs, and the rounds repeat for up to twenty seconds.
            search("banana");
            return QTest::qWaitFor(
                [&] {
                    return shown.find("notepadHorizontalTask-" + apple) == nullptr &&
                           shown.find("notepadHorizontalTask-" + banana) != nullptr;
                },
                1000);
        },
        20000));
    EXPECT_NE(shown.find("notepadHorizontalTask-" + banana), nullptr);

    // An empty query is no filter at all: the hidden tab returns and the one that matched stays.
    search("");
    EXPECT_TRUE(waitForTab(apple));
    EXPECT_NE(shown.find("notepadHorizontalTask-" + banana), nullptr);
}

// The task created last, b, is selected when the picker opens, so picking a is a real change. The
// group menu is then used with both tabs open, which shows that it closes more than the selected
// one.
TEST_F(NotepadModeScreenTest, ThePickerSelectsAVisibleTaskAndTheGroupMenuClosesAllItsTabs)
{
    ASSERT_NE(enter(), nullptr);
    const QString a = createTask();
    const QString b = createTask();
    ASSERT_TRUE(waitForTab(a) && waitForTab(b));

    // The picker lists the visible tasks, 42 px a row (and 12 more), and picking one selects it.
    QTest::mouseClick(shown.find<QAbstractButton>("notepadVisibleTasksButton"), Qt::LeftButton);
    QWidget* picker = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (picker = shown.find("notepadConversationPicker")) != nullptr && picker->isVisible(); }, 5000));
    // Ten rows need 10 × 42 + 12 = 432 px in height and two rows 2 × 42 + 12 = 96 px. In a 1200 px
    // wide window the surface is 440 px wide; in a 300 px one it shrinks to 284 px, leaving 16 px
    // free.
    EXPECT_EQ(NotepadConversationPicker::surfaceSize(1200, 10), QSize(440, 432));
    EXPECT_EQ(NotepadConversationPicker::surfaceSize(300, 2), QSize(284, 96));
    auto* list = picker->findChild<QListWidget*>("notepadConversationPickerList");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    QListWidgetItem* first = nullptr;
    // The row is found by the task id stored in the item's user data, because both tasks have the
    // same default title and the order of the rows is not part of this check.
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->data(Qt::UserRole).toString() == a) {
            first = list->item(row);
        }
    }
    ASSERT_NE(first, nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(first).center());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return editor().session().selectedConversationId() == a && !screen()->isInteractionBlocked(); }, 10000));

    // "Close all" on the group's menu closes both tabs and leaves the empty editor.
    const QString project = "project_no_project";
    auto* header = shown.find("notepadProjectGroupHeader-" + project);
    ASSERT_NE(header, nullptr);
    // QTest's mouse helpers send mouse events only, without the context menu event that a window
    // system click brings, so it is built by hand. It carries the position both within the header
    // and on the display.
    QContextMenuEvent openMenu(QContextMenuEvent::Mouse, QPoint(4, 4), header->mapToGlobal(QPoint(4, 4)));
    QCoreApplication::sendEvent(header, &openMenu);
    QWidget* closeAll = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            closeAll = shown.find("notepadProjectGroupCloseAll-" + project);
            return closeAll != nullptr && closeAll->isVisible();
        },
        5000));
    QTest::mouseClick(closeAll, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notepad().state().openConversationIds.isEmpty(); }, 10000));
    EXPECT_FALSE(editor().session().selectedConversationId().has_value());
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.find("notepadEmptyEditor")->isVisible(); }, 5000));
}

// The position has to survive a full round trip: tab a is scrolled part of the way up, task b is
// created and shown, and a click on a's tab must bring back the same scroll value.
TEST_F(NotepadModeScreenTest, ALongPromptScrolledInOneTabIsWhereItWasLeftAfterAnotherTab)
{
    ASSERT_NE(enter(), nullptr);
    const QString a = createTask();
    QStringList lines;
    for (int line = 1; line <= 300; ++line) {
        lines << QStringLiteral("line %1").arg(line);
    }
    // Pasted rather than typed, since typing would send a key event for every character of 300
    // lines.
    QApplication::clipboard()->setText(lines.join('\n'));
    // The empty text types nothing; the call just waits until the editor has the focus that the
    // paste below needs.
    typeIntoEditor(QString());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    // The task's session holds what was typed at once, not only after the next save: a switch back
    // to the task shows it while the editor service loads the task again.
    ASSERT_NE(notepad().editorSessionFor(a), nullptr);
    EXPECT_EQ(notepad().editorSessionFor(a)->composerController().text(), lines.join('\n'));
    // Gives the text editor of the active prompt, or null while there is no view, no active prompt
    // or the view is hidden. It is evaluated anew at each use, because switching tasks can replace
    // the prompt's editor.
    const auto text = [&]() -> ComposerTextEditor* {
        auto* view = shown.find<NotepadConversationEditor>("notepadConversationEditor");
        return view != nullptr && view->activeBlock() != nullptr && view->isVisible() ? &view->activeBlock()->editor()
                                                                                      : nullptr;
    };
    // The caret stands at the end after the paste and the view follows it, so a clearly positive
    // scroll value shows that the text has been laid out and scrolled down.
    ASSERT_TRUE(QTest::qWaitFor([&] { return text() != nullptr && text()->verticalScrollBar()->value() > 200; }, 5000));
    // A person's turn of the wheel comes well after the pasted text is laid out.
    QTest::qWait(100);
    QWidget* viewport = text()->viewport();
    const QPointF inside(viewport->width() / 2.0, viewport->height() / 2.0);
    // An angle delta of 120 is one notch of an ordinary wheel, and a positive one scrolls towards
    // the start. Eight notches leave the bottom without reaching the top.
    for (int turn = 0; turn < 8; ++turn) {
        QWheelEvent wheel(inside, viewport->mapToGlobal(inside), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }
    // The value must lie strictly between both ends. At 0 or at the maximum, a view that simply
    // jumps to its start or end on opening would pass for one that restores the position.
    const int left = text()->verticalScrollBar()->value();
    ASSERT_GT(left, 0);
    ASSERT_LT(left, text()->verticalScrollBar()->maximum());

    // Away to another tab, and back by a click on the first one.
    const QString b = createTask();
    ASSERT_TRUE(waitForTab(a) && waitForTab(b));
    QTest::qWait(100);
    QTest::mouseClick(shown.find("notepadHorizontalTask-" + a), Qt::LeftButton);
    // Beyond the selection and the unblocked screen, this waits for the editor to be shown and
    // writable again, so the position is judged once the task can be edited.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return editor().session().selectedConversationId() == a && !screen()->isInteractionBlocked() &&
                   text() != nullptr && !text()->isReadOnly();
        },
        10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return text()->verticalScrollBar()->value() == left; }, 3000))
        << text()->verticalScrollBar()->value() << " instead of " << left;
    // Reaching the value once is not enough: a late layout or caret move could still shift it, so
    // it is checked again after a pause.
    QTest::qWait(100);
    EXPECT_EQ(text()->verticalScrollBar()->value(), left);
}

// Uses two chords that act on the selected task without a click on its tab: one changes stored
// data at once, the other opens a dialog.
TEST_F(NotepadModeScreenTest, TaskShortcutsActOnTheSelectedTaskAsInTheWorkspace)
{
    ASSERT_NE(enter(), nullptr);
    const QString a = createTask();
    ASSERT_TRUE(waitForTab(a));
    // Reads the column straight from the database, so it turns true only when the change is
    // stored. A missing row counts as not pinned. The id is captured by value for the read.
    const auto pinned = [&] {
        return testing::runToCompletion(
            shown.app->workspace().storage().database().read<bool>([a](SqliteConnection& connection) {
                const SqlRows rows =
                    connection.query(QStringLiteral("SELECT pinned FROM conversations WHERE id = ?"), {SqlValue(a)});
                return !rows.empty() && rows[0].read<qint64>(0).value_or(0) != 0;
            }));
    };
    ASSERT_FALSE(pinned());
    shown.press(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(QTest::qWaitFor(pinned, 5000));

    shown.press(Qt::Key_R, Qt::ControlModifier);
    QWidget* rename = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (rename = shown.find("renameTaskDialog")) != nullptr && rename->isVisible(); }, 5000));
}

// Covers chords in two families. Those for the task open a menu at its tab, with or without a
// submenu already open; those for the prompt copy it, store a version or open a menu at its
// header. The typed draft is what the copy and the version work on.
TEST_F(NotepadModeScreenTest, TaskMenuShortcutsOpenAtTheSelectedTabAndPromptShortcutsActOnTheOpenPrompt)
{
    ASSERT_NE(enter(), nullptr);
    const QString a = createTask();
    ASSERT_TRUE(waitForTab(a));
    typeIntoEditor(QStringLiteral("Draft for copy"));
    QWidget* window = shown.running.window.get();
    QWidget* tab = shown.find("notepadHorizontalTask-" + a);
    ASSERT_NE(tab, nullptr);
    // Both corners are kept in the window's coordinates, which the menus' positions are mapped to
    // as well, so the distances below can be compared directly.
    const QPoint tabBottomLeft = tab->mapTo(window, QPoint(0, tab->height()));
    const QPoint tabBottomRight = tab->mapTo(window, QPoint(tab->width(), tab->height()));

    // The task menu stands under the tab, not where the hidden task pane would be.
    const auto openMenu = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        // Returns the visible menu, or null when none appears in time; each caller asserts on it
        // before use.
        shown.press(key, modifiers);
        return waitForShown<ConversationContextMenu>();
    };
    // The menu may be deleted when it closes, so it is watched through a QPointer, which turns
    // null by itself; the raw pointer is not to be used afterwards. Escape goes to the focused
    // widget, as a keyboard would send it, and to the menu itself when nothing has the focus.
    const auto closeMenu = [&](ConversationContextMenu* menu) {
        QPointer<ConversationContextMenu> open(menu);
        QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : menu, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull() || !open->isVisible(); }, 5000));
    };
    ConversationContextMenu* menu = openMenu(Qt::Key_O, Qt::ControlModifier);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->openSubmenu().has_value());
    const QPoint menuAt = menu->mainSurface()->mapTo(window, QPoint(0, 0));
    // The distance is the horizontal plus the vertical offset, so 10 px across and 12 px down
    // gives 22 and passes, while 15 and 12 gives 27 and fails. That allows a small gap without
    // tying the test to exact pixels.
    EXPECT_LE((menuAt - tabBottomLeft).manhattanLength(), 24) << menuAt.x() << "," << menuAt.y();
    closeMenu(menu);
    // Closed, the menu leaves the keyboard in the prompt being written.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return shown.find("notepadConversationEditor")->isAncestorOf(QApplication::focusWidget()); }, 5000));

    // Chords that open the task menu with a submenu already unfolded. Unlike the plain menu, which
    // hangs at the tab's left corner, these are measured from its right corner.
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        ConversationSubmenu submenu;
    };
    // A task without prompts stored yet opens on its status rather than on marking its prompts.
    for (const Case& shortcut :
         {Case{Qt::Key_J, Qt::ControlModifier, ConversationSubmenu::priority},
          Case{Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, ConversationSubmenu::taskStatus}}) {
        menu = openMenu(shortcut.key, shortcut.modifiers);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->openSubmenu(), shortcut.submenu);
        const QPoint at = menu->mainSurface()->mapTo(window, QPoint(0, 0));
        EXPECT_LE((at - tabBottomRight).manhattanLength(), 24) << at.x() << "," << at.y();
        closeMenu(menu);
    }

    // Copy takes the open prompt's text as typed, unsaved or not.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor().session().context().has_value(); }, 5000));
    // A known other value on the clipboard makes sure that the match below comes from the
    // shortcut.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    shown.press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(
        QTest::qWaitFor([] { return QGuiApplication::clipboard()->text() == QStringLiteral("Draft for copy"); }, 5000));
    EXPECT_TRUE(ShownWorkspace::toast().startsWith(QStringLiteral("Copied")));

    // Save version stores one version of the open prompt.
    const QString dialogId = editor().session().context()->dialogId;
    ASSERT_FALSE(dialogId.isEmpty());
    const QString versions = QStringLiteral("SELECT COUNT(*) FROM dialog_versions WHERE dialog_id = ?");
    // Compared as an increase of exactly one, so versions that may already exist do not matter and
    // a chord that stores two would fail.
    const qint64 before = countRows(versions, dialogId);
    shown.press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return countRows(versions, dialogId) == before + 1; }, 5000));

    // The copy target menu and the reorder menu stand at the open prompt's header.
    shown.press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    QWidget* targets = waitForShown<QWidget>(QStringLiteral("copyTargetMenu"));
    ASSERT_NE(targets, nullptr);
    QTest::keyClick(targets, Qt::Key_Escape);
    // The menu may be deleted or merely hidden. The lookup comes first, so that when it finds
    // nothing the pointer is not followed any more.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shown.find("copyTargetMenu") == nullptr || !targets->isVisible(); }, 5000));
    shown.press(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    auto* reorder = waitForShown<DialogReorderMenu>();
    ASSERT_NE(reorder, nullptr);
    // The rectangle is compared with a point mapped to global coordinates, so it has to be on the
    // display's coordinates too. It is empty when no prompt is active.
    const std::optional<QRect> header = screen()->findChild<NotepadConversationEditor*>()->activePromptAnchorRect();
    ASSERT_TRUE(header.has_value());
    EXPECT_LE(std::abs(reorder->mapToGlobal(QPoint(0, 0)).y() - header->bottom()), 40);
    // Closed here so that the popup is not left open while the fixture takes the app down.
    reorder->close();
}

// The filter button exists in both placements but shows only with the bar on the left, and the
// same holds for its chord. The test goes from top to left and back to cover both directions.
TEST_F(NotepadModeScreenTest, TheLeftBarsStatusFilterNarrowsItsTasksAndItsShortcutOpensIt)
{
    ASSERT_NE(enter(), nullptr);
    const QString a = createTask();
    ASSERT_TRUE(waitForTab(a));
    QWidget* filter = shown.find("notepadStatusFilterButton");
    ASSERT_NE(filter, nullptr);
    EXPECT_FALSE(filter->isVisible());
    // With the bar on top Ctrl+1 is not notepad's: nothing opens.
    shown.press(Qt::Key_1, Qt::ControlModifier);
    // That something does not happen cannot be waited for, so the event loop gets a short time in
    // which a wrongly opened menu would appear.
    QTest::qWait(50);
    EXPECT_EQ(shown.find("conversationStatusFilterMenuSurface"), nullptr);

    shown.press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    ASSERT_EQ(notepad().state().taskBarPlacement, NotepadTaskBarPlacement::left);
    EXPECT_TRUE(QTest::qWaitFor([&] { return filter->isVisible(); }, 5000));
    // The rows are joined to one string, so any task row satisfies the check whatever its title.
    EXPECT_TRUE(QTest::qWaitFor([&] { return leftRows().join('|').contains("task:"); }, 5000));
    shown.press(Qt::Key_1, Qt::ControlModifier);
    EXPECT_NE(waitForShown<QWidget>(QStringLiteral("conversationStatusFilterMenuSurface")), nullptr);

    // A filter without the new task's status leaves no task in the bar.
    notepad().setStatusFilter(ConversationStatusFilter::selected({QStringLiteral("DONE")}));
    // The filter is set on the controller and not through the menu, so this covers the way from
    // the controller's state to the bar's rows. Group rows may remain; just the task rows must go.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !leftRows().join('|').contains("task:"); }, 5000));

    shown.press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !filter->isVisible(); }, 5000));
}

// The offscreen test cannot run a person's drag here, so beginTaskDrag() and endTaskDrag() are
// called where the drag's source would call them, and the events in between are sent by hand.
TEST_F(NotepadModeScreenTest, DuringATabDragEveryProjectHasAGroupAndTheStripScrollsNearItsEnds)
{
    ConversationRepository& conversations = shown.app->workspace().repositories().conversations;
    const QString website = testing::runToCompletion(
        shown.app->workspace().repositories().projects.createProject(QStringLiteral("Website")));
    // Made narrow before the tabs exist, so that four of them together with the extra project
    // groups overflow the strip and there is something to scroll.
    shown.running.window->resize(520, 800);
    NotepadModeScreen* notepadScreen = enter();
    ASSERT_NE(notepadScreen, nullptr);
    QStringList ids;
    for (int i = 0; i < 4; ++i) {
        ids << createTask();
        ASSERT_TRUE(waitForTab(ids.back()));
    }
    const QString groupKey = "notepadHorizontalProjectGroup-" + website;
    // Outside a drag a project without open tabs has no group, which is the state that the
    // cancelled drag below must return to.
    EXPECT_EQ(shown.find(groupKey), nullptr);

    // A drag that ends nowhere takes the extra groups away again.
    notepadScreen->beginTaskDrag(ids[0]);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.find(groupKey) != nullptr; }, 5000));
    notepadScreen->endTaskDrag(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.find(groupKey) == nullptr; }, 5000));

    // Resting near the strip's right end scrolls it step by step; the middle stops it.
    QScrollArea* strip = nullptr;
    // The scroll area is recognised by the name of the widget it holds.
    for (QScrollArea* area : screen()->findChildren<QScrollArea*>()) {
        if (area->widget() != nullptr && area->widget()->objectName() == QStringLiteral("notepadHorizontalTabs")) {
            strip = area;
        }
    }
    ASSERT_NE(strip, nullptr);
    QScrollBar* bar = strip->horizontalScrollBar();
    notepadScreen->beginTaskDrag(ids[0]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.find(groupKey) != nullptr; }, 5000));
    // The range grows when the extra groups are laid out. More than three steps of room is needed
    // so that scrolling to the end takes several steps, and a value of one step lies well inside
    // the range.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 3 * NotepadDragAutoScroller::kStep; }, 5000));
    bar->setValue(0);
    QWidget* tabs = strip->widget();
    std::unique_ptr<QMimeData> data(notepad_task_drag::mimeDataFor(ids[0]));
    // Takes a point in the visible part and converts it to the tabs widget, which slides under the
    // viewport as the strip scrolls. With the bar at 100, x = 30 in the viewport is x = 130 on the
    // tabs. Without the conversion the pointer would seem to wander while the strip moves.
    const auto moveTo = [&](QPoint onViewport) {
        const QPoint onTabs = tabs->mapFrom(strip->viewport(), onViewport);
        QDragMoveEvent event(onTabs, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tabs, &event);
    };
    const int middleY = strip->viewport()->height() / 2;
    // As on a display, the drag enters the strip before it moves over it.
    QDragEnterEvent enter(QPoint(1, 1), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tabs, &enter);
    ASSERT_TRUE(enter.isAccepted());
    // A single move event is sent and then none, so reaching the maximum shows that the scrolling
    // goes on by itself while the pointer rests.
    moveTo(QPoint(strip->viewport()->width() - 20, middleY));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() == bar->maximum(); }, 5000));
    moveTo(QPoint(strip->viewport()->width() / 2, middleY));
    // One step from the start leaves room on both sides, so scrolling that had not stopped would
    // show within the pause, whichever way it went.
    bar->setValue(NotepadDragAutoScroller::kStep);
    QTest::qWait(100);
    EXPECT_EQ(bar->value(), NotepadDragAutoScroller::kStep);

    // Dropped on the project without tabs, the task moves there and the drag is over.
    auto* group = shown.find<NotepadProjectGroup>(groupKey);
    ASSERT_NE(group, nullptr);
    QDragEnterEvent enterGroup(QPoint(5, 5), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(group, &enterGroup);
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(group, &drop);
    // Tells the screen how the drag ended, as the drag's source would. This must follow the drop,
    // because ending the drag first would take away the group being dropped on.
    notepadScreen->endTaskDrag(drop.isAccepted());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<Conversation> row = testing::runToCompletion(conversations.getById(ids[0]));
            return row && row->projectId == website;
        },
        10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !notepadScreen->draggedConversationId().has_value(); }, 5000));
}

// Walks the pointer through the zones of the list in turn: bottom edge, middle, top edge, sideways
// out onto the editor, and out with just a leave event. The scroller must run at the edges and
// stand still elsewhere.
TEST_F(NotepadModeScreenTest, DuringADragTheLeftListScrollsNearItsTopAndBottomEdgesOnly)
{
    ProjectRepository& projects = shown.app->workspace().repositories().projects;
    // Every project has a group in the left list: enough of them overflow it.
    for (int i = 0; i < 40; ++i) {
        testing::runToCompletion(projects.createProject(QStringLiteral("Project %1").arg(i)));
    }
    NotepadModeScreen* notepadScreen = enter();
    ASSERT_NE(notepadScreen, nullptr);
    const QString task = createTask();
    QTest::mouseClick(shown.find<QAbstractButton>("notepadToggleTaskBarButton"), Qt::LeftButton);
    auto* list = shown.find<QAbstractItemView>("notepadVerticalTaskList");
    ASSERT_NE(list, nullptr);
    QScrollBar* bar = list->verticalScrollBar();
    // Ten steps of range leave travel beyond the three steps checked below, so the list does not
    // hit its end before the middle is tried.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return list->isVisible() && bar->maximum() > 10 * NotepadDragAutoScroller::kStep; }, 10000));
    // The view's own drag auto-scroll would run beside the bar's, at another pace.
    EXPECT_FALSE(list->hasAutoScroll());
    auto* scroller = notepadScreen->findChild<NotepadDragAutoScroller*>();
    ASSERT_NE(scroller, nullptr);

    notepadScreen->beginTaskDrag(task);
    std::unique_ptr<QMimeData> data(notepad_task_drag::mimeDataFor(task));
    QWidget* viewport = list->viewport();
    const QPoint listTop = list->mapToGlobal(QPoint(0, 0));
    // The point is given relative to the list, whichever widget receives the event, and goes
    // through global coordinates. This lets a move over the editor be described by where it lies
    // beside the list.
    const auto moveOver = [&](QWidget* widget, QPoint onList) {
        const QPoint at = widget->mapFromGlobal(listTop + onList);
        QDragMoveEvent event(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    };
    const int middleX = list->width() / 2;
    QDragEnterEvent enterList(QPoint(middleX, 1), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enterList);

    // Near the bottom edge it scrolls down, and the middle stops it.
    moveOver(viewport, QPoint(middleX, list->height() - 10));
    // One move event alone was sent, so three steps or more prove a repeating scroll and not one
    // step per event.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() >= 3 * NotepadDragAutoScroller::kStep; }, 5000));
    moveOver(viewport, QPoint(middleX, list->height() / 2));
    // Checked at once: the move itself has to stop the scroller, without waiting for its next
    // step.
    EXPECT_FALSE(scroller->isRunning());
    // Near the top edge it scrolls back up to the start.
    moveOver(viewport, QPoint(middleX, 10));
    EXPECT_TRUE(scroller->isRunning());
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() == 0; }, 5000));

    // Out of the panel sideways onto the editor, level with the panel's top edge, it stops.
    moveOver(viewport, QPoint(middleX, list->height() - 10));
    ASSERT_TRUE(scroller->isRunning());
    auto* editorView = notepadScreen->findChild<NotepadConversationEditor*>();
    ASSERT_NE(editorView, nullptr);
    // The height of 0 would count as the top edge if the height were all that is looked at; 30 px
    // beyond the list's right side must be enough to stop.
    moveOver(editorView, QPoint(list->width() + 30, 0));
    EXPECT_FALSE(scroller->isRunning());
    // So does a move where nothing takes drops, which only the list's leave says.
    moveOver(viewport, QPoint(middleX, list->height() - 10));
    ASSERT_TRUE(scroller->isRunning());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(viewport, &leave);
    EXPECT_FALSE(scroller->isRunning());
    notepadScreen->endTaskDrag(false);
}

// During a search the left bar shows only projects with hits. A drag must add the others as
// targets, and its end must remove them again, whether it is cancelled, dropped, refused, or
// accepted with a move that then fails.
TEST_F(NotepadModeScreenTest, DuringADragTheLeftBarsSearchShowsEveryProjectToDropTheTaskOn)
{
    ProjectRepository& projects = shown.app->workspace().repositories().projects;
    ConversationRepository& conversations = shown.app->workspace().repositories().conversations;
    const QString website = testing::runToCompletion(projects.createProject(QStringLiteral("Website")));
    testing::runToCompletion(projects.createProject(QStringLiteral("Docs")));
    NotepadModeScreen* notepadScreen = enter();
    ASSERT_NE(notepadScreen, nullptr);
    const QString apple = createTask();
    typeIntoEditor("apple orchard");
    QTest::mouseClick(shown.find<QAbstractButton>("notepadToggleTaskBarButton"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return leftRows().contains("group:Docs, 0 tasks, expanded"); }, 10000))
        << leftRows().join(" | ").toStdString();
    QTest::mouseClick(shown.find<QAbstractButton>("notepadSearchButton"), Qt::LeftButton);
    ASSERT_NE(searchField(), nullptr);
    // The prompt reaches the index a moment after its autosave; search until it is found.
    const QStringList hits{"group:[No project], 1 task, expanded", "task:Untitled task"};
    // As in the search above the tabs, the query is typed again in each round, because a search
    // made before the prompt is indexed finds nothing. The whole list must match, so groups
    // without a hit have to be absent.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            search("orchard");
            return QTest::qWaitFor([&] { return leftRows() == hits; }, 1000);
        },
        20000))
        << leftRows().join(" | ").toStdString();
    // The comma after the label ends the name, so "Docs" does not match a project called "Docs 2".
    // The task count behind it is left open.
    const auto hasGroup = [&](const QString& label) { return leftRows().join('|').contains("group:" + label + ","); };

    // Pressed and moved on a display, the task's row starts a drag; every project has a group for
    // as long as it runs (the offscreen display cancels it at once) and the hits alone come back.
    auto* list = shown.find<QAbstractItemView>("notepadVerticalTaskList");
    auto* model = static_cast<NotepadTaskListModel*>(list->model());
    // The drag begins and ends inside one of the calls below, so the rows in between could not be
    // read afterwards. They are recorded at each reset of the model instead.
    std::vector<QStringList> shownRows;
    const QMetaObject::Connection watch =
        QObject::connect(model, &QAbstractItemModel::modelReset, [&] { shownRows.push_back(leftRows()); });
    QWidget* viewport = list->viewport();
    const QSignalSpy clicked(list, &QAbstractItemView::clicked);
    const QPoint onTask = list->visualRect(model->index(model->rowOfTask(apple), 0)).center();
    // A move event names no button of its own and carries the held one in the buttons set, while
    // press and release name the left button. On release the set is empty.
    const auto sendMouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    };
    sendMouse(QEvent::MouseButtonPress, onTask, Qt::LeftButton);
    // Twice the platform's drag distance is safely past the threshold at which a press turns into
    // a drag.
    sendMouse(QEvent::MouseMove, onTask + QPoint(0, 2 * QApplication::startDragDistance()), Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, onTask + QPoint(0, 2 * QApplication::startDragDistance()), {});
    QObject::disconnect(watch);
    // Exactly two resets are expected: one that adds the groups and one that takes them away. The
    // count is asserted first, because both entries are read by index.
    ASSERT_EQ(shownRows.size(), 2u) << shownRows.size();
    EXPECT_TRUE(shownRows[0].join('|').contains("group:Website, 0 tasks")) << shownRows[0].join(" | ").toStdString();
    EXPECT_TRUE(shownRows[0].join('|').contains("group:Docs, 0 tasks")) << shownRows[0].join(" | ").toStdString();
    EXPECT_EQ(shownRows[1], hits);
    EXPECT_FALSE(notepadScreen->draggedConversationId().has_value());
    // The release that ends the drag is no click on the row under it.
    EXPECT_EQ(clicked.count(), 0);

    // A drag dropped on a project that only has a group while it runs moves the task there, as on
    // any group; afterwards only the hits' projects have groups again.
    const auto dropOnGroup = [&](const QString& label) {
        // Finds the group's row by kind and name, since its position depends on the other groups.
        // The name must be in the list: otherwise the loop ends at rowCount(), for which there is
        // no valid index.
        int row = 0;
        while (row < model->rowCount() &&
               !(model->rowAt(row)->kind == NotepadTaskBarRow::Kind::group && model->rowAt(row)->text == label)) {
            ++row;
        }
        const QPoint at = list->visualRect(model->index(row, 0)).center();
        std::unique_ptr<QMimeData> data(notepad_task_drag::mimeDataFor(apple));
        // Enter, move and drop go to the viewport at the same point, in the order of a real drag,
        // and the mime data outlives all three events.
        QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QDropEvent drop(QPointF(at), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        // The answer of the drop decides how the drag ends, and the callers get the same answer
        // back.
        notepadScreen->endTaskDrag(drop.isAccepted());
        return drop.isAccepted();
    };
    notepadScreen->beginTaskDrag(apple);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasGroup("Website") && hasGroup("Docs"); }, 5000))
        << leftRows().join(" | ").toStdString();
    ASSERT_TRUE(dropOnGroup("Website"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<Conversation> stored = testing::runToCompletion(conversations.getById(apple));
            return stored && stored->projectId == website;
        },
        10000));
    // The search is still active, so Website is listed because it now holds the hit, while Docs
    // and the group without a project, which have none, are gone.
    const QStringList moved{"group:Website, 1 task, expanded", "task:Untitled task"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return leftRows() == moved; }, 5000)) << leftRows().join(" | ").toStdString();
    EXPECT_FALSE(notepadScreen->draggedConversationId().has_value());

    // Its own project's group refuses it: the drag ends as if cancelled.
    notepadScreen->beginTaskDrag(apple);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasGroup("Docs"); }, 5000));
    EXPECT_FALSE(dropOnGroup("Website"));
    // No wait here: after a refused drop the extra groups must have left by the time the drag has
    // ended.
    EXPECT_EQ(leftRows(), moved);
    EXPECT_FALSE(notepadScreen->draggedConversationId().has_value());

    // A move that fails there says so under the group's name and leaves the task where it was.
    testing::runToCompletion(shown.app->workspace().storage().database().write<bool>([](WriteContext& context) {
        // The trigger fires just for updates that set project_id, so other writes to conversations
        // still succeed. RAISE(ABORT) undoes the statement, and the task's row keeps its project.
        context.connection().executeScript(
            QStringLiteral("CREATE TRIGGER refuse_moves BEFORE UPDATE OF project_id ON conversations "
                           "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;"));
        return true;
    }));
    notepadScreen->beginTaskDrag(apple);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasGroup("Docs"); }, 5000));
    // The drop is accepted even though the move will fail: the group decides by the task and
    // project alone, and the write comes afterwards. The failure therefore shows up as a toast and
    // not as a refused drop.
    ASSERT_TRUE(dropOnGroup("Docs"));
    EXPECT_TRUE(QTest::qWaitFor([] { return ShownWorkspace::toast() == "Could not move the task to Docs."; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return leftRows() == moved; }, 5000)) << leftRows().join(" | ").toStdString();
    const std::optional<Conversation> stored = testing::runToCompletion(conversations.getById(apple));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->projectId, website);
}

// Separates what find-in-view searches from what it finds: the scope must list the bar's names,
// group included, while the matches must contain the renamed task.
TEST_F(NotepadModeScreenTest, FindInViewMatchesTheTaskTitlesAndProjectNamesOfTheBar)
{
    ASSERT_NE(enter(), nullptr);
    const QString a = createTask();
    ASSERT_TRUE(waitForTab(a));
    // Renamed through the editor service while the tab is open, so the match below also requires
    // the new title to have reached the bar.
    testing::runToCompletion(editor().tasks().renameConversation(ConversationId(a), QStringLiteral("Zebra notes")));
    WorkspaceQuickSearchService& quickSearch = shown.app->controller().quickSearch();
    shown.press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return quickSearch.isVisible(); }, 5000));
    // Lower case against the title "Zebra notes", so the match must ignore case.
    quickSearch.setQueryText(QStringLiteral("zebra"));
    const QString entry = WorkspaceQuickSearchService::notepadTaskTitleEntryId(a);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (const WorkspaceQuickSearchMatch& match : quickSearch.matches()) {
                if (match.entryId == entry) {
                    return true;
                }
            }
            return false;
        },
        5000));
    bool hasGroup = false;
    for (const WorkspaceQuickSearchNotepadBarEntryScope& scope : quickSearch.notepadBarScope().entries) {
        hasGroup = hasGroup || (scope.isProject && scope.id == QStringLiteral("project_no_project"));
    }
    EXPECT_TRUE(hasGroup);
    // A drag that comes and goes leaves find-in-view the bar's names.
    screen()->beginTaskDrag(a);
    screen()->endTaskDrag(false);
    // Delivers updates that the drag's begin and end have queued, so the check below sees the
    // scope after them and not just before.
    QCoreApplication::processEvents();
    EXPECT_FALSE(quickSearch.notepadBarScope().entries.empty());
    quickSearch.close();
    // Closing find-in-view has to empty the scope as well, so that the bar's names do not stay
    // registered with it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return quickSearch.notepadBarScope().entries.empty(); }, 5000));
}

TEST_F(NotepadModeScreenTest, ANewTaskOfAllProjectsIsStoredWithoutAProjectAndAFailedMoveSaysSo)
{
    ASSERT_NE(enter(), nullptr);
    const QString a = createTask();
    const QString b = createTask();
    ASSERT_TRUE(waitForTab(b));
    // The new task is the last tab and the active one, stored under no project with its create queued.
    EXPECT_EQ(notepad().state().openConversationIds, (QStringList{a, b}));
    EXPECT_EQ(notepad().state().activeConversationId, b);
    // The id and the project are both in the condition, so 1 means that the row exists and has no
    // project; a row under another project would give 0.
    EXPECT_EQ(countRows(QStringLiteral("SELECT COUNT(*) FROM conversations WHERE id = ? AND "
                                       "project_id = 'project_no_project'"),
                        b),
              1);
    // Exactly one queued create is expected. A second would announce the same task twice.
    EXPECT_EQ(countRows(QStringLiteral("SELECT COUNT(*) FROM pending_mutations WHERE entity_id = ? AND "
                                       "operation = 'create'"),
                        b),
              1);

    // A write that fails (here a trigger stands in for a full disk): the move says so and the task
    // stays where it was.
    const QString website = testing::runToCompletion(
        shown.app->workspace().repositories().projects.createProject(QStringLiteral("Website")));
    testing::runToCompletion(shown.app->workspace().storage().database().write<bool>([](WriteContext& context) {
        context.connection().executeScript(
            QStringLiteral("CREATE TRIGGER refuse_moves BEFORE UPDATE OF project_id ON conversations "
                           "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;"));
        return true;
    }));
    NotepadModeScreen* notepadScreen = screen();
    // The project was created behind the open screen, so the test waits until the screen offers it
    // as a target.
    ASSERT_TRUE(QTest::qWaitFor([&] { return notepadScreen->canMoveTaskToProject(b, website); }, 5000));
    notepadScreen->moveTaskToProject(b, website, QStringLiteral("Website"));
    EXPECT_TRUE(QTest::qWaitFor([] { return ShownWorkspace::toast() == "Could not move the task to Website."; }, 5000));
    // The move must be possible again after the failure, so a failed write may not leave the task
    // marked as moving or as already in Website.
    EXPECT_TRUE(QTest::qWaitFor([&] { return notepadScreen->canMoveTaskToProject(b, website); }, 5000));
    EXPECT_EQ(countRows(QStringLiteral("SELECT COUNT(*) FROM conversations WHERE id = ? AND "
                                       "project_id = 'project_no_project'"),
                        b),
              1);
}

// A project deleted while notepad still offered it (from another window of the library, or by a
// pull): the move says so, and the workspace stays filtered to the project it was on.
TEST_F(NotepadModeScreenTest, AMoveToAProjectDeletedMeanwhileSaysSoAndKeepsTheProjectFilter)
{
    ProjectRepository& projects = shown.app->workspace().repositories().projects;
    const QString website = testing::runToCompletion(projects.createProject(QStringLiteral("Website")));
    // The filter is set before the task is created, which is why the new task belongs to Website
    // and why its row is expected there at the end.
    testing::runToCompletion(shown.app->controller().selectProject(website));
    ASSERT_NE(enter(), nullptr);
    const QString task = createTask();
    ASSERT_TRUE(waitForTab(task));
    const QString docs = testing::runToCompletion(projects.createProject(QStringLiteral("Docs")));
    // Removed with plain SQL, and the screen must still offer the project afterwards. That is the
    // state needed here: a target that is gone from the table but not yet from the screen.
    testing::runToCompletion(shown.app->workspace().storage().database().write<bool>([docs](WriteContext& context) {
        context.connection().execute(QStringLiteral("DELETE FROM projects WHERE id = ?"), {SqlValue(docs)});
        return true;
    }));
    NotepadModeScreen* notepadScreen = screen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return notepadScreen->canMoveTaskToProject(task, docs); }, 5000));

    notepadScreen->moveTaskToProject(task, docs, QStringLiteral("Docs"));

    EXPECT_TRUE(QTest::qWaitFor([] { return ShownWorkspace::toast() == "Could not move the task to Docs."; }, 5000));
    // Checked once the toast has appeared, so a change of filter made as part of the failed move
    // would be seen.
    EXPECT_EQ(editor().session().projectFilter(), website);
    const std::optional<Conversation> stored =
        testing::runToCompletion(shown.app->workspace().repositories().conversations.getById(task));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->projectId, website);
}

TEST_F(NotepadModeScreenTest, CopyInitialSnippetsSaysSoInNotepadToo)
{
    testing::runToCompletion(shown.app->workspace().storage().database().write<bool>([](WriteContext& context) {
        // Written before notepad mode is entered. The content "Be brief." differs from the title
        // "First", so the clipboard check at the end tells which of the two was copied.
        context.connection().executeScript(QStringLiteral(
            "INSERT INTO snippets (id, title, content, include_in_new_prompts, include_order, "
            "usage_count, created_at, updated_at) VALUES ('first', 'First', 'Be brief.', 1, 1, 0, 1, 1)"));
        return true;
    }));
    ASSERT_NE(enter(), nullptr);
    // The toast controller is shared by the whole process, so an earlier message is removed before
    // the wait below looks for the new one.
    AppToastController::instance().clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    shown.press(Qt::Key_6, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([] { return ShownWorkspace::toast() == "Initial snippets copied."; }, 5000));
    // Not waited for: when the toast says that the snippets are copied, the clipboard must hold
    // them already.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Be brief.");
}

// Stands outside the fixture, because the window host and the stored placement must be in the
// options before the app starts, and the fixture's app would already be running.
TEST(NotepadWindowPlacementTest, NotepadModeHasAWindowPlacementOfItsOwn)
{
    // A borrowed pointer for looking at the window's state. The coordinator owns the host, so it
    // is valid only while the app lives, and it is set during the construction of shown.
    testing::FakeDesktopWindowHost* host = nullptr;
    const QRectF workspaceBounds(40, 40, 1200, 800);
    ShownWorkspace shown(1200, [&](QuilloryApp::Options& options) {
        // Stored under the key for notepad only. The rectangle differs from the workspace's in
        // position and size, so the two placements cannot be confused.
        options.preferences->setString("app.windowPlacement.v1.notepad",
                                       R"({"left":300,"top":120,"width":700,"height":600,"maximized":false})");
        auto fake = std::make_unique<testing::FakeDesktopWindowHost>(workspaceBounds, testing::singleFullHdWorkArea());
        // Taken before the unique_ptr is moved below, since after the move it would give null.
        host = fake.get();
        options.windowModeGeometryCoordinator = std::make_unique<WindowModeGeometryCoordinator>(
            std::move(fake), std::make_unique<PreferenceWindowPlacementStore>(*options.preferences), 250,
            *options.timers);
    });
    ASSERT_NE(shown.app, nullptr);
    NotepadModeBridge& bridge = shown.app->notepad().bridge();
    shown.press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bridge.isNotepadMode() && !bridge.isTransitioning(); }, 10000));
    // The stored left, top, width and height come back as they are: 300, 120, 700 and 600. The
    // window fits the work area, so nothing has to be adjusted.
    EXPECT_EQ(host->state().bounds, QRectF(300, 120, 700, 600));
    shown.press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bridge.isNotepadMode() && !bridge.isTransitioning(); }, 10000));
    // Leaving must give back the bounds the window had before the switch, and not keep those of
    // notepad mode.
    EXPECT_EQ(host->state().bounds, workspaceBounds);
}

} // namespace
} // namespace quillory
