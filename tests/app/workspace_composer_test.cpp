#include "app/app_window.h"
#include "app/running_app.h"
#include "app/task_rows_writer.h"
#include "app/workspace_scoped_app.h"
#include "application/services/editor/composer_text_controller.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/prompt_session.h"
#include "application/workspace/sidebar/sidebar_entry_list_model.h"
#include "application/workspace/sidebar/sidebar_task_list_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "presentation/toast/app_toast_controller.h"
#include "presentation/workspace/composer/composer_text_editor.h"
#include "presentation/workspace/composer/snippet_editor_dialog.h"
#include "presentation/workspace/composer/snippet_library_sheet.h"
#include "presentation/workspace/pane/workspace_pane_header.h"
#include "presentation/workspace/sidebar/sidebar_task_list_view.h"
#include "presentation/workspace/sidebar/workspace_sidebar.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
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

Json preferencesOf(const RunningApp& running)
{
    QFile file(running.preferencesPath());
    if (!file.open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    return Json::parse(file.readAll().toStdString(), nullptr, false);
}

QString toastText()
{
    const std::optional<AppToastEntry>& current = AppToastController::instance().current();
    return current ? current->message : QString();
}

// The program's window with one task holding one prompt, the task opened from the task list by a
// click, and the composer holding the prompt.
struct OpenTask {
    explicit OpenTask(const QString& promptStatus, bool executingOnCopy = false)
        : running([executingOnCopy](const QString& path) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly)) {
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
        testing::TaskRowsWriter rows(*app);
        rows.insert({.id = "task", .status = promptStatus, .activity = 1000, .title = "Copy me"});
        rows.sql(QStringLiteral("INSERT INTO dialogs (id, conversation_id, status, current_version_number, "
                                "draft_text, plain_text_search_body, sort_order, created_at, updated_at) "
                                "VALUES ('prompt', 'task', ?, 0, 'Fix the bug', 'Fix the bug', 1, 1000, 1000)"),
                 {SqlValue(promptStatus)});
        SidebarEntryListModel& model = app->controller().taskList().model();
        if (!QTest::qWaitFor([&] { return model.rowOfConversation("task") >= 0; }, 10000)) {
            return;
        }
        auto* view = app->findChild<WorkspaceSidebar*>(QStringLiteral("sidebar-pane"))->listView();
        const QRect tile = view->visualRect(model.index(model.rowOfConversation("task")));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, tile.center());
        if (promptStatus != QStringLiteral("OPEN")) {
            // Only an open prompt opens with its task; another is opened from its card (the
            // timeline's), which comes down to this.
            if (!QTest::qWaitFor([&] { return service().session().context().has_value(); }, 10000)) {
                return;
            }
            testing::runToCompletion(service().openDialogForEditing(DialogId(QStringLiteral("prompt"))));
        }
        editor = app->findChild<ComposerTextEditor*>(QStringLiteral("composerTextEditor"));
        if (editor == nullptr ||
            !QTest::qWaitFor([&] { return editor->toPlainText() == QStringLiteral("Fix the bug"); }, 10000)) {
            editor = nullptr;
        }
    }

    // A toast still animating while the window closes can be painted during the workspace's
    // shutdown, after its card is gone; let it go first.
    ~OpenTask()
    {
        AppToastController::instance().clear();
        QTest::qWait(600);
    }

    ConversationEditorService& service() { return app->controller().editor(); }
    template <class T> T* find(const QString& name) { return app->findChild<T*>(name); }

    RunningApp running;
    WorkspaceScopedApp* app = nullptr;
    ComposerTextEditor* editor = nullptr;
};

QString storedStatus(OpenTask& open)
{
    return testing::runToCompletion(
        open.app->workspace().storage().database().read<QString>([](SqliteConnection& connection) {
            const std::optional<SqlValue> value =
                connection.queryScalar(QStringLiteral("SELECT status FROM dialogs WHERE id = 'prompt'"));
            return value && std::holds_alternative<QString>(*value) ? std::get<QString>(*value) : QString();
        }));
}

TEST(WorkspaceComposerTest, TheComposerIndentsOutdentsAndRedoesThroughTheEditorAndAutosaves)
{
    OpenTask open("OPEN");
    ASSERT_NE(open.editor, nullptr);
    open.editor->setFocus();
    open.editor->moveCursor(QTextCursor::Start);
    QTest::keyClick(open.editor, Qt::Key_Tab);
    EXPECT_EQ(open.editor->toPlainText(), "\tFix the bug");
    // Written 400 ms after the last change.
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.running.storedText("prompt") == "\tFix the bug"; }, 5000));

    open.editor->selectAll();
    QTest::keyClicks(open.editor, "      x");
    QTest::keyClick(open.editor, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(open.editor->toPlainText(), "  x");

    // Undo and redo go to the editor's history, which may group the typing with the outdent.
    QTest::keyClick(open.editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(open.editor->toPlainText(), "  x");
    QTest::keyClick(open.editor, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(open.editor->toPlainText(), "  x");
    EXPECT_EQ(open.service().session().composer().text(), "  x");
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.running.storedText("prompt") == "  x"; }, 5000));

    auto* saved = open.find<QLabel>(QStringLiteral("composerAutosaveStatusBadge"));
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return saved->property("saveState").toString() == "saved"; }, 2000));
    EXPECT_EQ(saved->text(), "Saved");
}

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
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (menu = open.app->window()->findChild<QWidget*>("copyTargetMenu")); }, 2000));
    QStringList entries;
    for (const char* name :
         {"copyTargetMenuItem-codexCli", "copyTargetMenuItem-claudeCodeCli", "copyTargetMenuItem-codexWeb"}) {
        auto* entry = open.app->window()->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(entry, nullptr) << name;
        entries.append(entry->findChild<QLabel*>()->text());
    }
    EXPECT_EQ(entries, (QStringList{"to Codex CLI", "to Claude CLI", "others"}));
    auto* claude = open.app->window()->findChild<QWidget*>("copyTargetMenuItem-claudeCodeCli");
    QTest::mouseClick(claude->parentWidget(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return toastText() == "Copied for Claude CLI."; }, 5000));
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
    for (const Case c : {Case{"OPEN", "EXECUTING"}, Case{"DRAFT", "DRAFT"}}) {
        SCOPED_TRACE(c.status);
        OpenTask open(QString::fromLatin1(c.status), true);
        ASSERT_NE(open.editor, nullptr);
        QTest::mouseClick(open.find<QToolButton>(QStringLiteral("composerCopyPrimaryButton")), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([] { return toastText() == "Copied for Codex CLI."; }, 5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return storedStatus(open) == c.statusAfter; }, 5000));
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->findChild<QLabel*>("snippetLibraryEmpty") != nullptr; }, 5000));
    EXPECT_EQ(sheet->findChild<QLabel*>("snippetLibraryEmpty")->text(), "No snippets found.");

    QTest::mouseClick(sheet->findChild<QPushButton*>("snippetLibraryNewButton"), Qt::LeftButton);
    auto* editor = sheet->findChild<SnippetEditorDialog*>("snippetEditorDialog");
    ASSERT_NE(editor, nullptr);
    auto* saveButton = editor->findChild<QPushButton*>("snippetEditorSaveButton");
    QTest::mouseClick(saveButton, Qt::LeftButton);
    EXPECT_EQ(editor->findChild<QLabel*>("snippetEditorTitleError")->text(), "Title is required");
    EXPECT_EQ(editor->findChild<QLabel*>("snippetEditorContentError")->text(), "Content is required");
    EXPECT_TRUE(editor->findChild<QLabel*>("snippetEditorTitleError")->isVisibleTo(editor));

    QTest::keyClicks(editor->findChild<QLineEdit*>("snippetEditorTitleField"), "Extra");
    // The title's problem goes as soon as the title is there.
    EXPECT_FALSE(editor->findChild<QLabel*>("snippetEditorTitleError")->isVisibleTo(editor));
    QTest::keyClicks(editor->findChild<QPlainTextEdit*>("snippetEditorContentField"), "X");
    editor->findChild<QCheckBox*>("snippetEditorIncludeSwitch")->setChecked(true);
    QTest::keyClicks(editor->findChild<QLineEdit*>("snippetEditorIncludeOrderField"), "abc");
    QTest::mouseClick(saveButton, Qt::LeftButton);
    EXPECT_EQ(editor->findChild<QLabel*>("snippetEditorIncludeOrderError")->text(), "Include order must be an integer");
    editor->findChild<QCheckBox*>("snippetEditorIncludeSwitch")->setChecked(false);
    QTest::mouseClick(saveButton, Qt::LeftButton);

    QPushButton* insert = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (insert = sheet->findChild<QPushButton*>("snippetInsertButton")); }, 5000));
    QTest::mouseClick(insert, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.editor->toPlainText() == "old\n\nX"; }, 5000));
    // The sheet stays open; its list follows the use count, so the button is found again.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            auto* uses = sheet->findChild<QLabel*>("snippetCardUses");
            return uses != nullptr && uses->isVisibleTo(sheet) && uses->text() == "1 uses";
        },
        5000));
    QTest::mouseClick(sheet->findChild<QPushButton*>("snippetInsertAndCloseButton"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.editor->toPlainText() == "old\n\nX\n\nX"; }, 5000));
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
    rows.sql(QStringLiteral("CREATE TRIGGER refuse_writes_dialogs BEFORE UPDATE ON dialogs BEGIN SELECT RAISE(ABORT, "
                            "'disk is full'); END"));
    rows.sql(QStringLiteral("CREATE TRIGGER refuse_writes_snippets BEFORE INSERT ON snippets BEGIN SELECT "
                            "RAISE(ABORT, 'disk is full'); END"));

    auto* saved = open.find<QLabel>(QStringLiteral("composerAutosaveStatusBadge"));
    open.editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(open.editor, "!");
    EXPECT_EQ(saved->property("saveState").toString(), "pending");
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved->property("saveState").toString() == "failed"; }, 5000));
    EXPECT_EQ(saved->text(), "Not saved");
    EXPECT_TRUE(saved->toolTip().contains("disk is full"));

    QTest::mouseClick(open.find<QToolButton>(QStringLiteral("composerSnippetsButton")), Qt::LeftButton);
    SnippetLibrarySheet* sheet = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (sheet = open.app->window()->findChild<SnippetLibrarySheet*>("snippetLibrarySheet")); }, 2000));
    QTest::mouseClick(sheet->findChild<QPushButton*>("snippetLibraryNewButton"), Qt::LeftButton);
    QPointer<SnippetEditorDialog> editor = sheet->findChild<SnippetEditorDialog*>("snippetEditorDialog");
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor->findChild<QLineEdit*>("snippetEditorTitleField"), "Kept");
    QTest::keyClicks(editor->findChild<QPlainTextEdit*>("snippetEditorContentField"), "kept text");
    auto* saveButton = editor->findChild<QPushButton*>("snippetEditorSaveButton");
    QTest::mouseClick(saveButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return toastText().startsWith("Could not save the snippet: "); }, 5000));
    ASSERT_FALSE(editor.isNull());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->findChild<QLineEdit*>("snippetEditorTitleField")->text(), "Kept");

    // Once the disk takes writes again, the same dialog saves.
    rows.sql(QStringLiteral("DROP TRIGGER refuse_writes_snippets"));
    QTest::mouseClick(saveButton, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.isNull() || !editor->isVisible(); }, 5000));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return sheet->findChild<QPushButton*>("snippetInsertButton") != nullptr; }, 5000));
    rows.sql(QStringLiteral("DROP TRIGGER refuse_writes_dialogs"));
}

// Files dragged from the desktop onto the composer are attached to its prompt; dropped anywhere
// else in the pane, they are not.
TEST(WorkspaceComposerTest, FilesDroppedOnTheComposerAreAttachedToItsPromptAndElsewhereNothing)
{
    OpenTask open(QStringLiteral("OPEN"));
    ASSERT_NE(open.editor, nullptr);
    QTemporaryDir sources;
    QList<QUrl> urls;
    for (const QString& name : {QStringLiteral("notes.txt"), QStringLiteral("plan.md")}) {
        QSaveFile file(sources.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("some text");
        ASSERT_TRUE(file.commit());
        urls.append(QUrl::fromLocalFile(sources.filePath(name)));
    }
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
    QTest::qWait(500);
    EXPECT_EQ(attachments(QStringLiteral("drag_drop")), 0);

    dropOn(open.editor->viewport());
    EXPECT_TRUE(QTest::qWaitFor([&] { return attachments(QStringLiteral("drag_drop")) == 2; }, 10000));
    // The composer takes no file name as text.
    EXPECT_EQ(open.editor->toPlainText(), "Fix the bug");
}

} // namespace
} // namespace quillory
