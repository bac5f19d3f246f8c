/*
 * Drives the composer inside the running program: keys, clicks and drops go in, and the checks
 * read widgets, the clipboard, toasts, the preferences file and rows of the SQLite library. Every
 * test but the one about a task without prompts starts from OpenTask, which leaves `editor` null
 * when a step timed out, so that pointer is asserted before the rest. Saving, loading and model
 * refreshes finish later than the action that caused them, so their results are awaited with a
 * deadline. Toasts live in one controller for the whole process, so a message from an earlier step
 * must be cleared before the same words are awaited again.
 */
#include "app/app_window.h"
#include "app/running_app.h"
#include "app/task_rows_writer.h"
#include "app/workspace_scoped_app.h"
#include "application/services/editor/composer_text_controller.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_prompt_lifecycle_operations.h"
#include "application/services/editor/editor_prompt_operations.h"
#include "application/services/editor/prompt_session.h"
#include "application/workspace/sidebar/sidebar_entry_list_model.h"
#include "application/workspace/sidebar/sidebar_task_list_controller.h"
#include "application/workspace/snippet_library_list_model.h"
#include "application/workspace/workspace_screen_controller.h"
#include "presentation/toast/app_toast_controller.h"
#include "presentation/workspace/composer/composer_count_badge.h"
#include "presentation/workspace/composer/composer_text_editor.h"
#include "presentation/workspace/composer/snippet_editor_dialog.h"
#include "presentation/workspace/composer/snippet_library_sheet.h"
#include "presentation/workspace/pane/workspace_pane_header.h"
#include "presentation/workspace/sidebar/sidebar_task_list_view.h"
#include "presentation/workspace/sidebar/workspace_sidebar.h"
#include "support/kept_pictures.h"
#include "support/run_to_completion.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::RunningApp;
using Json = nlohmann::ordered_json;

// A file that cannot be opened gives JSON null. The `false` turns parse exceptions off, so text
// that is not valid JSON comes back as a discarded value instead of throwing.
Json preferencesOf(const RunningApp& running)
{
    QFile file(running.preferencesPath());
    if (!file.open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    return Json::parse(file.readAll().toStdString(), nullptr, false);
}

// An empty string means that no toast is current. The message is copied out, so the result stays
// good after the controller moves on.
QString toastText()
{
    const std::optional<AppToastEntry>& current = AppToastController::instance().current();
    return current ? current->message : QString();
}

// The program's window with one task holding one prompt, the task opened from the task list by a
// click, and the composer holding the prompt.
struct OpenTask {
    // Each early return leaves `editor` null, and the first one leaves `app` null too. Fatal gtest
    // assertions cannot be used in a constructor, so the null pointer carries the failure to the
    // test's own ASSERT_NE.
    explicit OpenTask(const QString& promptStatus, bool executingOnCopy = false)
        : running([executingOnCopy](const QString& path) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly)) {
                // With the default argument the file holds
                // {"workspace.setExecutingOnCopyWhenOpen":false}. The flag is captured by value,
                // so the lambda does not depend on the constructor's parameter.
                file.write(
                    QByteArray::fromStdString(Json{{"workspace.setExecutingOnCopyWhenOpen", executingOnCopy}}.dump()));
            }
        })
    {
        running.window->resize(1280, 800);
        app = running.shownWorkspace();
        if (app == nullptr) {
            return;
        }
        // The task and its prompt get the same status, so one argument decides both what the list
        // shows and how the prompt has to be opened further down.
        testing::TaskRowsWriter rows(*app);
        rows.insert({.id = "task", .status = promptStatus, .activity = 1000, .title = "Copy me"});
        // The ids 'task' and 'prompt' are fixed: storedStatus, the attachment rows and the tests'
        // storedText calls all refer to them. The text must stay equal to the one awaited at the
        // end of this constructor, or each test would fail on a null editor.
        rows.sql(QStringLiteral("INSERT INTO dialogs (id, conversation_id, status, current_version_number, "
                                "draft_text, plain_text_search_body, sort_order, created_at, updated_at) "
                                "VALUES ('prompt', 'task', ?, 0, 'Fix the bug', 'Fix the bug', 1, 1000, 1000)"),
                 {SqlValue(promptStatus)});
        SidebarEntryListModel& model = app->controller().taskList().model();
        // The list picks up the new row later, and the row number is negative until then. Asking
        // for the tile before that would give no place to click.
        if (!QTest::qWaitFor([&] { return model.rowOfConversation("task") >= 0; }, 10000)) {
            return;
        }
        auto* view = app->findChild<WorkspaceSidebar*>(QStringLiteral("sidebar-pane"))->listView();
        // visualRect answers in viewport coordinates, which is why the click goes to viewport()
        // and not to the view itself.
        const QRect tile = view->visualRect(model.index(model.rowOfConversation("task")));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, tile.center());
        // For a status such as DRAFT or DONE, the session's context is awaited first, so the
        // explicit opening follows the one started by the click instead of racing it.
        if (promptStatus != QStringLiteral("OPEN")) {
            // Only an open prompt opens with its task; another is opened from its card (the
            // timeline's), which comes down to this.
            if (!QTest::qWaitFor([&] { return service().session().context().has_value(); }, 10000)) {
                return;
            }
            testing::runToCompletion(service().openDialogForEditing(DialogId(QStringLiteral("prompt"))));
        }
        editor = app->findChild<ComposerTextEditor*>(QStringLiteral("composerTextEditor"));
        // The text field can exist before the prompt is loaded into it, so finding the widget is
        // not enough. The pointer is reset when the text does not arrive within 10 seconds.
        if (editor == nullptr ||
            !QTest::qWaitFor([&] { return editor->toPlainText() == QStringLiteral("Fix the bug"); }, 10000)) {
            editor = nullptr;
        }
    }

    // A toast still animating while the window closes can be painted during the workspace's
    // shutdown, after its card is gone; let it go first.
    ~OpenTask()
    {
        // A destructor's body runs before the members are destroyed, so the window is still alive
        // while qWait spins the event loop for 600 ms and the toast can finish.
        AppToastController::instance().clear();
        QTest::qWait(600);
    }

    // Dereferences `app`, so it may be called only once `app` is known to be set; a non-null
    // `editor` proves that.
    ConversationEditorService& service() { return app->controller().editor(); }
    // Searches below the workspace and gives null when no child has that name and type. The tests
    // look up the copy menu and the snippet sheet from app->window() instead.
    template <class T> T* find(const QString& name) { return app->findChild<T*>(name); }

    // The two pointers below are borrowed from this running program and must not be used after it
    // is gone.
    RunningApp running;
    WorkspaceScopedApp* app = nullptr;
    ComposerTextEditor* editor = nullptr;
};

// Writes rows straight into the running program's library and tells the watches of `table`.
void writeRows(OpenTask& open, const QString& table, const QString& statement)
{
    // The lambda borrows the arguments by reference, which holds because runToCompletion does not
    // return before the write has finished.
    testing::runToCompletion(open.app->workspace().storage().database().write<void>([&](WriteContext& context) {
        context.connection().execute(statement, {});
        // The kind is `update` even when the statement inserts. Without this notice the raw SQL
        // would change the table while the badges, buttons and cards that follow it were not told.
        context.noteChange(table, TableChangeKind::update);
    }));
}

// Moves the pointer onto the card, as a user's click does, and clicks the part.
void clickCard(SnippetLibrarySheet& sheet, int row, SnippetLibraryCardLayout::Part part)
{
    // The part's rectangle is taken as viewport coordinates, so the move and the click both go to
    // the list's viewport. The move has to come first, because the remove button is shown over a
    // hovered card.
    const QPoint at = sheet.cardPartRect(row, part).center();
    QTest::mouseMove(sheet.list()->viewport(), at);
    QTest::mouseClick(sheet.list()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Takes the wording from the model, not from the painted card. The number is put before a fixed
// word, so a single use reads "1 uses".
QString usesTextOf(SnippetLibrarySheet& sheet, int row)
{
    return sheet.model().index(row, 0).data(SnippetLibraryListModel::usesTextRole).toString();
}

// Reads the stored row and not the session, so it shows what has really been written. A missing
// row or a value that is not text gives an empty string, which equals none of the expected
// statuses.
QString storedStatus(OpenTask& open)
{
    return testing::runToCompletion(
        open.app->workspace().storage().database().read<QString>([](SqliteConnection& connection) {
            const std::optional<SqlValue> value =
                connection.queryScalar(QStringLiteral("SELECT status FROM dialogs WHERE id = 'prompt'"));
            return value && std::holds_alternative<QString>(*value) ? std::get<QString>(*value) : QString();
        }));
}

// The widget's text, the session's text and the stored text are checked apart, because a change
// passes through them in that order and the last one lags behind.
TEST(WorkspaceComposerTest, TheComposerIndentsOutdentsAndRedoesThroughTheEditorAndAutosaves)
{
    OpenTask open("OPEN");
    ASSERT_NE(open.editor, nullptr);
    open.editor->setFocus();
    // The caret is put at the start because the tab is expected in front of the text.
    open.editor->moveCursor(QTextCursor::Start);
    QTest::keyClick(open.editor, Qt::Key_Tab);
    EXPECT_EQ(open.editor->toPlainText(), "\tFix the bug");
    // Written 400 ms after the last change.
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.running.storedText("prompt") == "\tFix the bug"; }, 5000));

    // The selection makes the first key typed replace the old text. Six spaces are typed and one
    // outdent takes away four, so two are left before the x.
    open.editor->selectAll();
    QTest::keyClicks(open.editor, "      x");
    // Qt reports Shift+Tab as Key_Backtab with the shift modifier, so both are given here.
    QTest::keyClick(open.editor, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(open.editor->toPlainText(), "  x");

    // Undo and redo go to the editor's history, which may group the typing with the outdent.
    QTest::keyClick(open.editor, Qt::Key_Z, Qt::ControlModifier);
    // Only a difference is asked for, since the grouping decides whether undo brings back six
    // spaces or less of the typing. Redo must then restore exactly the outdented text.
    EXPECT_NE(open.editor->toPlainText(), "  x");
    QTest::keyClick(open.editor, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(open.editor->toPlainText(), "  x");
    // Read without waiting: the session must already hold what the widget shows, including changes
    // made by redo.
    EXPECT_EQ(open.service().session().composer().text(), "  x");
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.running.storedText("prompt") == "  x"; }, 5000));

    auto* saved = open.find<QLabel>(QStringLiteral("composerAutosaveStatusBadge"));
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return saved->property("saveState").toString() == "saved"; }, 2000));
    EXPECT_EQ(saved->text(), "Saved");
}

// A task without prompts opens on a prompt that was never stored: "Not saved" alone, never beside
// a "Saved" that claims otherwise, until the first keystrokes are written.
TEST(WorkspaceComposerTest, ATaskWithoutPromptsSaysNotSavedAloneUntilItsFirstPromptIsWritten)
{
    // OpenTask cannot serve here, because it stores a prompt and waits for that prompt's text.
    RunningApp running;
    running.window->resize(1280, 800);
    WorkspaceScopedApp* app = running.shownWorkspace();
    ASSERT_NE(app, nullptr);
    testing::TaskRowsWriter rows(*app);
    rows.insert({.id = "empty", .status = "OPEN", .activity = 1000, .title = "Nothing yet"});
    SidebarEntryListModel& model = app->controller().taskList().model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowOfConversation("empty") >= 0; }, 10000));
    app->controller().openConversation("empty");
    ConversationEditorService& editor = app->controller().editor();
    // The task is opened through the controller, without a click, and the composer is ready once
    // the session has a context.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.session().context().has_value(); }, 10000));
    auto* saved = app->findChild<QLabel*>(QStringLiteral("composerAutosaveStatusBadge"));
    auto* updated = app->findChild<QLabel*>(QStringLiteral("composerUpdatedBadge"));
    ASSERT_NE(saved, nullptr);
    ASSERT_NE(updated, nullptr);
    // Both badges exist from the start and are shown or hidden as needed, so visibility is checked
    // and not just the pointer. The hidden "Saved" badge is looked at only after the other one has
    // settled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return updated->isVisible() && updated->text() == "Not saved"; }, 5000));
    EXPECT_FALSE(saved->isVisible());

    auto* field = app->findChild<ComposerTextEditor*>(QStringLiteral("composerTextEditor"));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClicks(field, "First");
    // Visible and "saved" must hold in the same look, because a hidden badge can carry a state
    // too.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return saved->isVisible() && saved->property("saveState").toString() == "saved"; }, 5000));
    EXPECT_EQ(saved->text(), "Saved");
    EXPECT_TRUE(QTest::qWaitFor([&] { return updated->text() != "Not saved"; }, 5000));
    // Lets the editor's pending work end while the window still exists, as the locals are
    // destroyed right after this.
    testing::runToCompletion(editor.waitForBackgroundWork());
}

// The copy button is clicked right after typing, without waiting for the autosave, so the
// clipboard must get the composer's live text and not the stored draft.
TEST(WorkspaceComposerTest, CopyingPutsTheTextOnTheClipboardAndRemembersTheTargetChosen)
{
    OpenTask open("OPEN");
    ASSERT_NE(open.editor, nullptr);
    open.editor->setFocus();
    open.editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(open.editor, " now");

    QTest::mouseClick(open.find<QToolButton>(QStringLiteral("composerCopyPrimaryButton")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return toastText() == "Copied for Codex CLI."; }, 5000));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Fix the bug now");

    QTest::mouseClick(open.find<QToolButton>(QStringLiteral("composerCopyTargetMenuButton")), Qt::LeftButton);
    QWidget* menu = nullptr;
    // The predicate assigns and tests in one go: the menu appears after the click, so it is looked
    // up afresh on each try, and `menu` holds it once the wait succeeds.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (menu = open.app->window()->findChild<QWidget*>("copyTargetMenu")); }, 2000));
    QStringList entries;
    // The entries are fetched by name in this loop's own order, so the comparison below checks
    // their captions and not their order in the menu.
    for (const char* name :
         {"copyTargetMenuItem-codexCli", "copyTargetMenuItem-claudeCodeCli", "copyTargetMenuItem-codexWeb"}) {
        auto* entry = open.app->window()->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(entry, nullptr) << name;
        entries.append(entry->findChild<QLabel*>()->text());
    }
    EXPECT_EQ(entries, (QStringList{"to Codex CLI", "to Claude CLI", "others"}));
    auto* claude = open.app->window()->findChild<QWidget*>("copyTargetMenuItem-claudeCodeCli");
    // The click goes to the parent of the named widget, since that is the one that acts on it.
    // Without a position, QTest clicks the centre.
    QTest::mouseClick(claude->parentWidget(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return toastText() == "Copied for Claude CLI."; }, 5000));
    // The toast does not prove that the choice was written, so the preferences file is read again
    // until it holds the new target. The value in memory is checked as well.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return preferencesOf(open.running).value("workspace.lastPromptTarget", "") == "claudeCodeCli"; }, 5000));
    EXPECT_EQ(open.app->controller().drawerPreferences().lastPromptTarget, PromptTarget::claudeCodeCli);
}

TEST(WorkspaceComposerTest, CopyingAnOpenPromptMakesItExecutingWhenAskedAndLeavesADraftAlone)
{
    struct Case {
        const char* status;
        const char* statusAfter;
    };
    // The fixture is built inside the loop, so each case gets its own program and the first window
    // is closed before the second opens. The `true` turns on the setting that copying changes the
    // status.
    for (const Case c : {Case{"OPEN", "EXECUTING"}, Case{"DRAFT", "DRAFT"}}) {
        SCOPED_TRACE(c.status);
        OpenTask open(QString::fromLatin1(c.status), true);
        ASSERT_NE(open.editor, nullptr);
        QTest::mouseClick(open.find<QToolButton>(QStringLiteral("composerCopyPrimaryButton")), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([] { return toastText() == "Copied for Codex CLI."; }, 5000));
        // The status is stored apart from the toast, so it gets a wait of its own: OPEN has to
        // become EXECUTING, while DRAFT has to stay as it was.
        EXPECT_TRUE(QTest::qWaitFor([&] { return storedStatus(open) == c.statusAfter; }, 5000));
        // Both cases await the same words, so a toast left from the first would satisfy the second
        // at once. OpenTask's destructor clears it as well.
        AppToastController::instance().clear();
    }
}

TEST(WorkspaceComposerTest, TheSnippetEditorChecksItsFieldsAndInsertingCountsEachUse)
{
    OpenTask open("OPEN");
    ASSERT_NE(open.editor, nullptr);
    open.editor->selectAll();
    QTest::keyClicks(open.editor, "old");

    QTest::mouseClick(open.find<QToolButton>(QStringLiteral("composerSnippetsButton")), Qt::LeftButton);
    SnippetLibrarySheet* sheet = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (sheet = open.app->window()->findChild<SnippetLibrarySheet*>("snippetLibrarySheet")); }, 2000));
    // The "empty" label is awaited, since the sheet can be there before its snippets have been
    // read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->findChild<QLabel*>("snippetLibraryEmpty") != nullptr; }, 5000));
    EXPECT_EQ(sheet->findChild<QLabel*>("snippetLibraryEmpty")->text(), "No snippets found.");

    QTest::mouseClick(sheet->findChild<QPushButton*>("snippetLibraryNewButton"), Qt::LeftButton);
    auto* editor = sheet->findChild<SnippetEditorDialog*>("snippetEditorDialog");
    ASSERT_NE(editor, nullptr);
    auto* saveButton = editor->findChild<QPushButton*>("snippetEditorSaveButton");
    // Saving with both fields blank must report both problems at once, not just the first. The
    // messages are read straight after the click, so the check may not become asynchronous without
    // a wait here.
    QTest::mouseClick(saveButton, Qt::LeftButton);
    EXPECT_EQ(editor->findChild<QLabel*>("snippetEditorTitleError")->text(), "Title is required");
    EXPECT_EQ(editor->findChild<QLabel*>("snippetEditorContentError")->text(), "Content is required");
    // isVisibleTo asks whether the label would show if the dialog did, so the answer does not hang
    // on the sheet's own visibility.
    EXPECT_TRUE(editor->findChild<QLabel*>("snippetEditorTitleError")->isVisibleTo(editor));

    QTest::keyClicks(editor->findChild<QLineEdit*>("snippetEditorTitleField"), "Extra");
    // The title's problem goes as soon as the title is there.
    EXPECT_FALSE(editor->findChild<QLabel*>("snippetEditorTitleError")->isVisibleTo(editor));
    QTest::keyClicks(editor->findChild<QPlainTextEdit*>("snippetEditorContentField"), "X");
    editor->findChild<QCheckBox*>("snippetEditorIncludeSwitch")->setChecked(true);
    // The order is checked while the switch is on. Turning it off below lets the same "abc" pass,
    // because an order has no meaning for a snippet that is not included.
    QTest::keyClicks(editor->findChild<QLineEdit*>("snippetEditorIncludeOrderField"), "abc");
    QTest::mouseClick(saveButton, Qt::LeftButton);
    EXPECT_EQ(editor->findChild<QLabel*>("snippetEditorIncludeOrderError")->text(), "Include order must be an integer");
    editor->findChild<QCheckBox*>("snippetEditorIncludeSwitch")->setChecked(false);
    QTest::mouseClick(saveButton, Qt::LeftButton);

    // A row in the model is not enough for a click; the list must also have taken the place of the
    // "empty" label.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->model().rowCount() == 1 && sheet->list()->isVisible(); }, 5000));
    clickCard(*sheet, 0, SnippetLibraryCardLayout::Part::insert);
    // An inserted snippet is set off by a blank line: "old" and "X" give "old\n\nX", and the
    // second insertion adds another "\n\nX".
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.editor->toPlainText() == "old\n\nX"; }, 5000));
    // The sheet stays open; its card follows the use count.
    ASSERT_TRUE(QTest::qWaitFor([&] { return usesTextOf(*sheet, 0) == "1 uses"; }, 5000));
    clickCard(*sheet, 0, SnippetLibraryCardLayout::Part::insertAndClose);
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.editor->toPlainText() == "old\n\nX\n\nX"; }, 5000));
    // The second use closes the sheet, so the count is read from the table and not from the card.
    // The table holds one snippet, so no WHERE is needed, and -1 for an unreadable value can never
    // pass for 2.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return testing::runToCompletion(
                       open.app->workspace().storage().database().read<qint64>([](SqliteConnection& connection) {
                           const std::optional<SqlValue> value =
                               connection.queryScalar(QStringLiteral("SELECT usage_count FROM snippets"));
                           return value && std::holds_alternative<qint64>(*value) ? std::get<qint64>(*value) : -1;
                       })) == 2;
        },
        5000));
}

TEST(WorkspaceComposerTest, AFailedWriteIsNeverShownAsSavedAndAFailedSnippetSaveKeepsTheDialogUsable)
{
    OpenTask open("OPEN");
    ASSERT_NE(open.editor, nullptr);
    testing::TaskRowsWriter rows(*open.app);
    // Each trigger makes SQLite abort the statement with the given message, which imitates a
    // failing disk. They are added after OpenTask has stored its prompt, and they hit updates of
    // prompts and inserts of snippets, the two writes tried below.
    rows.sql(QStringLiteral("CREATE TRIGGER refuse_writes_dialogs BEFORE UPDATE ON dialogs BEGIN SELECT RAISE(ABORT, "
                            "'disk is full'); END"));
    rows.sql(QStringLiteral("CREATE TRIGGER refuse_writes_snippets BEFORE INSERT ON snippets BEGIN SELECT "
                            "RAISE(ABORT, 'disk is full'); END"));

    auto* saved = open.find<QLabel>(QStringLiteral("composerAutosaveStatusBadge"));
    open.editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(open.editor, "!");
    // Read right after the key press, before the autosave delay has passed, so the state must turn
    // to "pending" with the change itself and not when the write begins.
    EXPECT_EQ(saved->property("saveState").toString(), "pending");
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved->property("saveState").toString() == "failed"; }, 5000));
    EXPECT_EQ(saved->text(), "Not saved");
    EXPECT_TRUE(saved->toolTip().contains("disk is full"));

    QTest::mouseClick(open.find<QToolButton>(QStringLiteral("composerSnippetsButton")), Qt::LeftButton);
    SnippetLibrarySheet* sheet = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (sheet = open.app->window()->findChild<SnippetLibrarySheet*>("snippetLibrarySheet")); }, 2000));
    QTest::mouseClick(sheet->findChild<QPushButton*>("snippetLibraryNewButton"), Qt::LeftButton);
    // The dialog may be deleted once it has saved, and QPointer turns null then, where a plain
    // pointer would dangle.
    QPointer<SnippetEditorDialog> editor = sheet->findChild<SnippetEditorDialog*>("snippetEditorDialog");
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor->findChild<QLineEdit*>("snippetEditorTitleField"), "Kept");
    QTest::keyClicks(editor->findChild<QPlainTextEdit*>("snippetEditorContentField"), "kept text");
    auto* saveButton = editor->findChild<QPushButton*>("snippetEditorSaveButton");
    QTest::mouseClick(saveButton, Qt::LeftButton);
    // Only the beginning is compared, because the rest of the message carries the reason for the
    // failure.
    ASSERT_TRUE(QTest::qWaitFor([] { return toastText().startsWith("Could not save the snippet: "); }, 5000));
    ASSERT_FALSE(editor.isNull());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->findChild<QLineEdit*>("snippetEditorTitleField")->text(), "Kept");

    // Once the disk takes writes again, the same dialog saves.
    rows.sql(QStringLiteral("DROP TRIGGER refuse_writes_snippets"));
    QTest::mouseClick(saveButton, Qt::LeftButton);
    // A deleted dialog and a hidden one both count as closed. isNull is tested first, so the
    // pointer is not followed after deletion.
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.isNull() || !editor->isVisible(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet->model().rowCount() == 1; }, 5000));
    // Prompts can be written again before `open` is destroyed and the window closes with the typed
    // "!" still unsaved.
    rows.sql(QStringLiteral("DROP TRIGGER refuse_writes_dialogs"));
}

// The Attach and Photos buttons count the open prompt's attachments apart: photo-picker ones on
// Photos, everything else on Attach; a count of 0 shows no badge, and a new draft counts nothing.
TEST(WorkspaceComposerTest, TheAttachAndPhotosButtonsCountTheOpenPromptsAttachmentsApart)
{
    OpenTask open(QStringLiteral("OPEN"));
    ASSERT_NE(open.editor, nullptr);
    auto* attachBadge = open.find<ComposerCountBadge>(QStringLiteral("composerAttachCountBadge"));
    auto* photoBadge = open.find<ComposerCountBadge>(QStringLiteral("composerPhotoCountBadge"));
    ASSERT_NE(attachBadge, nullptr);
    ASSERT_NE(photoBadge, nullptr);
    EXPECT_FALSE(attachBadge->isVisible());
    EXPECT_FALSE(photoBadge->isVisible());

    QStringList rows;
    int n = 0;
    // Two rows from the photo picker and one from a drop give 2 on Photos and 1 on Attach; the
    // numbers differ so that swapped badges would be noticed. The first row becomes ('a0',
    // 'prompt', 'f0.png', ...), as one arg() call fills every %1.
    for (const char* source : {"photo_picker", "photo_picker", "drag_drop"}) {
        rows << QStringLiteral("('a%1', 'prompt', 'f%1.png', 'image/png', '%2', 10, 'attachments/f%1.png', NULL, 1, 1)")
                    .arg(n++)
                    .arg(QString::fromLatin1(source));
    }
    // All rows go in with one statement and one change notice, so the badges do not pass through
    // partial counts.
    writeRows(open, QStringLiteral("attachments"),
              QStringLiteral("INSERT INTO attachments (id, dialog_id, original_filename, mime_type, source_type, "
                             "file_size_bytes, storage_path, checksum, created_at, updated_at) VALUES ") +
                  rows.join(QStringLiteral(", ")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return attachBadge->isVisible() && photoBadge->isVisible(); }, 5000));
    EXPECT_EQ(attachBadge->text(), "1");
    EXPECT_EQ(photoBadge->text(), "2");
    auto* tagBadge = open.find<ComposerCountBadge>(QStringLiteral("composerTagCountBadge"));
    ASSERT_NE(tagBadge, nullptr);
    // The tags go through the editor's service and not through raw SQL, so no change notice has to
    // be given by hand.
    testing::runToCompletion(open.service().prompts().replaceCurrentTags({QStringLiteral("a"), QStringLiteral("b")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tagBadge->isVisible(); }, 5000));
    EXPECT_EQ(tagBadge->text(), "2");

    // Over each button's top-right corner, 7 px out on both sides, cut off neither by the button
    // nor by the panel's top edge (the tag button sits on it).
    const struct {
        ComposerCountBadge* badge;
        const char* button;
    } placements[] = {
        {attachBadge, "composerAttachButton"}, {photoBadge, "composerPhotosButton"}, {tagBadge, "composerTagButton"}};
    QWidget* window = open.app->window();
    for (const auto& placement : placements) {
        SCOPED_TRACE(placement.button);
        auto* button = open.find<QToolButton>(QString::fromLatin1(placement.button));
        // Button and badge have different parents, so both corners are mapped to the window before
        // they are compared. A button corner at (100, 40) asks for a badge corner at (107, 33).
        const QPoint buttonCorner = button->mapTo(window, QPoint(button->width(), 0));
        const QPoint badgeCorner = placement.badge->mapTo(window, QPoint(placement.badge->width(), 0));
        EXPECT_EQ(badgeCorner, buttonCorner + QPoint(7, -7));
        EXPECT_GE(placement.badge->width(), 20);
        EXPECT_GE(placement.badge->height(), 20);
        // Qt clips a child widget to its parent, so a badge inside the button would lose the part
        // that sticks out.
        EXPECT_FALSE(button->isAncestorOf(placement.badge));
        // Every ancestor below the window clips as well, so the badge must fit into each of them.
        // Its geometry is relative to its parent, and adding the parent's position within `host`
        // brings both rectangles into the same coordinates; for the parent itself that offset is
        // (0, 0).
        for (QWidget* host = placement.badge->parentWidget(); host != nullptr && !host->isWindow();
             host = host->parentWidget()) {
            EXPECT_TRUE(host->rect().contains(
                placement.badge->geometry().translated(placement.badge->parentWidget()->mapTo(host, QPoint(0, 0)))))
                << host->objectName().toStdString();
        }
    }
    testing::keepPictureToLookAt(*open.app, QStringLiteral("composer_count_badges.png"));

    // A new draft has no attachments yet, so both counts must fall back to 0 although the three
    // rows still belong to the old prompt.
    testing::runToCompletion(open.service().promptLifecycle().startNewDialogInSelectedConversation());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !attachBadge->isVisible() && !photoBadge->isVisible(); }, 5000));
    EXPECT_EQ(attachBadge->count(), 0);
    EXPECT_EQ(photoBadge->count(), 0);
}

// A prompt opened again from its card is refined; otherwise the next prompt is written.
TEST(WorkspaceComposerTest, ThePlaceholderSaysWhetherTheNextPromptIsWrittenOrAReopenedOneRefined)
{
    struct Case {
        const char* status;
        const char* placeholder;
    };
    // The DONE prompt does not open with its task, so OpenTask opens it explicitly, and that is
    // what makes it a reopened one.
    for (const Case c :
         {Case{"OPEN", "Write the next prompt fragment…"}, Case{"DONE", "Refine the reopened prompt…"}}) {
        SCOPED_TRACE(c.status);
        OpenTask open(QString::fromLatin1(c.status));
        ASSERT_NE(open.editor, nullptr);
        // The expected text ends in an ellipsis character, which takes several bytes in UTF-8;
        // fromLatin1 would turn it into several wrong characters.
        EXPECT_EQ(open.editor->placeholderText(), QString::fromUtf8(c.placeholder));
        if (QString::fromLatin1(c.status) == QStringLiteral("DONE")) {
            // Qt paints a placeholder only while the field is empty, so the text is deleted before
            // the picture is taken.
            open.editor->selectAll();
            QTest::keyClick(open.editor, Qt::Key_Delete);
            testing::keepPictureToLookAt(*open.editor, QStringLiteral("composer_placeholder.png"));
        }
    }
}

// "Copy initial snippets" is offered while a snippet is marked for new tasks; the button and the
// shortcut copy the marked texts in include order, one per line.
TEST(WorkspaceComposerTest, CopyInitialSnippetsIsOfferedWhileASnippetIsMarkedAndCopiesTheMarkedTexts)
{
    OpenTask open(QStringLiteral("OPEN"));
    ASSERT_NE(open.editor, nullptr);
    auto* button = open.find<QAbstractButton>(QStringLiteral("workspaceQuickActionCopyInitialSnippets"));
    ASSERT_NE(button, nullptr);
    // That a button stays hidden cannot be awaited, so 300 ms are given in which it could wrongly
    // appear.
    QTest::qWait(300);
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(button->toolTip(), "Copy initial snippets");

    // Marked but blank: offered, yet there is nothing to copy and nothing is said.
    writeRows(open, QStringLiteral("snippets"),
              QStringLiteral("INSERT INTO snippets (id, title, content, include_in_new_prompts, include_order, "
                             "usage_count, created_at, updated_at) VALUES ('blank', 'Blank', '   ', 1, 0, 0, 1, 1)"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isVisible(); }, 5000));
    // A known text on the clipboard shows whether the click replaced it. The half second that
    // follows gives a wrong copy time to happen.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::qWait(500);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    EXPECT_NE(toastText(), "Initial snippets copied.");

    // 'second' is inserted before 'first', so plain insertion order would give the wrong text. The
    // blank snippet is still marked with order 0 but adds no line, and 'other' is left out because
    // it is not marked.
    writeRows(open, QStringLiteral("snippets"),
              QStringLiteral("INSERT INTO snippets (id, title, content, include_in_new_prompts, include_order, "
                             "usage_count, created_at, updated_at) VALUES ('second', 'Second', 'Run the tests.', 1, 2, "
                             "0, 1, 1), ('first', 'First', 'Be brief.', 1, 1, 0, 1, 1), ('other', 'Other', 'Not "
                             "marked.', 0, NULL, 0, 1, 1)"));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return toastText() == "Initial snippets copied."; }, 5000));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Be brief.\nRun the tests.");

    // The shortcut must give the same toast and text as the button did, so both are reset first;
    // otherwise the button's result would pass for the shortcut's.
    AppToastController::instance().clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // Qt matches a shortcut against the active window, so the window is activated first. The key
    // goes to the window handle and not to a chosen widget, as it would from a keyboard.
    open.app->window()->activateWindow();
    QTest::keyClick(open.app->window()->windowHandle(), Qt::Key_6, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return toastText() == "Initial snippets copied."; }, 5000));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Be brief.\nRun the tests.");

    // This also takes the mark from the blank snippet, which alone would keep the button visible.
    writeRows(open, QStringLiteral("snippets"), QStringLiteral("UPDATE snippets SET include_in_new_prompts = 0"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !button->isVisible(); }, 5000));
}

// The library's cards: filtered as typed, as tall as their previews, "Included in new tasks" on
// marked ones, and deleted with one click on the button shown over a hovered card.
TEST(WorkspaceComposerTest, TheSnippetLibraryFiltersItsCardsAndDeletesOneWithOneClick)
{
    OpenTask open(QStringLiteral("OPEN"));
    ASSERT_NE(open.editor, nullptr);
    // 49 characters repeated eight times make 392, well over the 220 that a preview may have.
    const QString longContent = QStringLiteral("Explain every step of the change in plain words. ").repeated(8);
    // The long text is pasted into the SQL literal as it stands, so it must not contain a single
    // quote. 'short' has the later updated_at, 2 against 1, which puts it first in the list.
    writeRows(open, QStringLiteral("snippets"),
              QStringLiteral("INSERT INTO snippets (id, title, content, include_in_new_prompts, include_order, "
                             "usage_count, created_at, updated_at) VALUES ('short', 'Short', 'Check   the\n  "
                             "tests.', 1, NULL, 4, 1, 2), ('long', 'Long', '%1', 0, NULL, 0, 1, 1)")
                  .arg(longContent));
    QTest::mouseClick(open.find<QToolButton>(QStringLiteral("composerSnippetsButton")), Qt::LeftButton);
    SnippetLibrarySheet* sheet = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (sheet = open.app->window()->findChild<SnippetLibrarySheet*>("snippetLibrarySheet")); }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->model().rowCount() == 2; }, 5000));
    SnippetLibraryListModel& model = sheet->model();
    QListView* list = sheet->list();
    testing::keepPictureToLookAt(*sheet, QStringLiteral("composer_snippet_library.png"));

    // Plain model indexes hold only until the rows change, so these two are used up before the
    // filter is touched; later steps look rows up by id.
    const QModelIndex shortCard = model.index(model.rowOfSnippet("short"), 0);
    const QModelIndex longCard = model.index(model.rowOfSnippet("long"), 0);
    EXPECT_EQ(shortCard.row(), 0) << "newest first";
    EXPECT_EQ(shortCard.data(SnippetLibraryListModel::previewRole).toString(), "Check the tests.");
    EXPECT_EQ(shortCard.data(SnippetLibraryListModel::usesTextRole).toString(), "4 uses");
    EXPECT_TRUE(shortCard.data(SnippetLibraryListModel::includedInNewTasksRole).toBool());
    EXPECT_FALSE(longCard.data(SnippetLibraryListModel::includedInNewTasksRole).toBool());
    const QString longPreview = longCard.data(SnippetLibraryListModel::previewRole).toString();
    // The three dots count towards the limit, so 217 characters of the text remain.
    EXPECT_EQ(longPreview.size(), 220);
    EXPECT_TRUE(longPreview.endsWith("..."));
    // The long preview wraps onto more lines: its card is taller.
    EXPECT_GT(list->visualRect(longCard).height(), list->visualRect(shortCard).height());

    struct Case {
        const char* filter;
        QStringList titles;
    };
    const std::vector<Case> cases = {
        {"the tests", {"Short"}}, // the content's white space is one space
        {"short", {}},            // case-sensitive
        {"Long", {"Long"}},       // the title
        {"nothing like it", {}},  //
        {"", {"Short", "Long"}},  //
    };
    auto* filter = sheet->findChild<QLineEdit*>("snippetLibraryFilterField");
    auto* empty = sheet->findChild<QLabel*>("snippetLibraryEmpty");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        // Clearing first makes each case start from the whole list. The titles are read without a
        // wait, so filtering has to be done by the time the last key press returns.
        filter->clear();
        QTest::keyClicks(filter, QString::fromLatin1(c.filter));
        QStringList titles;
        for (int row = 0; row < model.rowCount(); ++row) {
            titles << model.index(row, 0).data(SnippetLibraryListModel::titleRole).toString();
        }
        EXPECT_EQ(titles, c.titles);
        // The label and the list take turns: exactly one of them is shown.
        EXPECT_EQ(empty->isVisible(), c.titles.isEmpty());
        EXPECT_EQ(list->isVisible(), !c.titles.isEmpty());
    }

    // The last case leaves both cards shown, so the long one has a row here. With a filter that
    // hid it, rowOfSnippet would give -1 and there would be no card to click.
    clickCard(*sheet, model.rowOfSnippet("long"), SnippetLibraryCardLayout::Part::remove);
    // No confirmation is answered here, so the one click must be enough to remove the row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == 1; }, 5000));
    EXPECT_EQ(model.rowOfSnippet("long"), -1);
    EXPECT_TRUE(sheet->isVisible());
}

// Files dragged from the desktop onto the composer are attached to its prompt; dropped anywhere
// else in the pane, they are not.
TEST(WorkspaceComposerTest, FilesDroppedOnTheComposerAreAttachedToItsPromptAndElsewhereNothing)
{
    OpenTask open(QStringLiteral("OPEN"));
    ASSERT_NE(open.editor, nullptr);
    // The folder and its files are deleted when the test ends, so they are there for as long as
    // attaching may need to read them.
    QTemporaryDir sources;
    QList<QUrl> urls;
    for (const QString& name : {QStringLiteral("notes.txt"), QStringLiteral("plan.md")}) {
        QSaveFile file(sources.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("some text");
        // QSaveFile writes to a temporary file and puts it under the real name only on commit;
        // without that there would be nothing to drop.
        ASSERT_TRUE(file.commit());
        urls.append(QUrl::fromLocalFile(sources.filePath(name)));
    }
    // Plays the three events of a real drag in their order. In Qt a widget agrees to a drag on the
    // enter event, so without it the drop would find no taker. sendEvent returns after the event
    // is handled, so `data` may live on the stack.
    const auto dropOn = [&urls](QWidget* target) {
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &drop);
    };
    // Counts the stored attachments of the one prompt by their source. An unreadable count gives
    // -1, so a failed query cannot pass for the expected 0.
    const auto attachments = [&open](const QString& sourceType) {
        return testing::runToCompletion(
            open.app->workspace().storage().database().read<qint64>([sourceType](SqliteConnection& connection) {
                const std::optional<SqlValue> count = connection.queryScalar(
                    QStringLiteral("SELECT COUNT(*) FROM attachments WHERE dialog_id = 'prompt' AND source_type = ?"),
                    {SqlValue(sourceType)});
                return count && std::holds_alternative<qint64>(*count) ? std::get<qint64>(*count) : -1;
            }));
    };

    auto* header = open.app->findChild<WorkspacePaneHeader*>();
    ASSERT_NE(header, nullptr);
    dropOn(header);
    // Nothing is supposed to happen, so there is no event to await; the pause gives a wrong
    // attachment time to reach the table.
    QTest::qWait(500);
    EXPECT_EQ(attachments(QStringLiteral("drag_drop")), 0);

    // A scrolling text field receives its drops on the viewport, so the events go there. Two files
    // must give two rows with the source drag_drop.
    dropOn(open.editor->viewport());
    EXPECT_TRUE(QTest::qWaitFor([&] { return attachments(QStringLiteral("drag_drop")) == 2; }, 10000));
    // The composer takes no file name as text.
    EXPECT_EQ(open.editor->toPlainText(), "Fix the bug");
}

} // namespace
} // namespace quillory
