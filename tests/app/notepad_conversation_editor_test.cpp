#include "app/accessible_tree.h"
#include "app/app_window.h"
#include "app/running_app.h"
#include "app/task_rows_writer.h"
#include "app/workspace_scoped_app.h"
#include "application/search/workspace_quick_search_service.h"
#include "application/services/editor/composer_text_controller.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_prompt_lifecycle_operations.h"
#include "application/services/editor/prompt_session.h"
#include "application/workspace/workspace_pane_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "presentation/appearance/anchored_dropdown_surface.h"
#include "presentation/notepad/notepad_active_prompt_block.h"
#include "presentation/notepad/notepad_conversation_editor.h"
#include "presentation/notepad/notepad_dialog_timeline_view.h"
#include "presentation/workspace/composer/composer_text_editor.h"
#include "support/run_to_completion.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::AccessibleTree;
using testing::RunningApp;

// Menus closed a moment ago go now, so a search finds only the one just opened.
void dropClosedMenus()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString numberedEditorLines(int count)
{
    QStringList lines;
    for (int index = 1; index <= count; ++index) {
        lines << QStringLiteral("line %1").arg(index);
    }
    return lines.join(QLatin1Char('\n'));
}

// The running program with one task of three prompts, the second open in the editor service, and
// notepad's editor of that task in a window of its own.
class NotepadConversationEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        running.window->resize(1100, 700);
        app = running.shownWorkspace();
        ASSERT_NE(app, nullptr);
        testing::TaskRowsWriter rows(*app);
        rows.insert({.id = "task", .status = "OPEN", .activity = 1000, .title = "Notepad"});
        const QString insert = QStringLiteral(
            "INSERT INTO dialogs (id, conversation_id, status, current_version_number, draft_text, "
            "plain_text_search_body, sort_order, created_at, updated_at) VALUES (?, 'task', 'OPEN', 0, ?, ?, ?, 1000, "
            "1000)");
        const QString first = QString(200, QLatin1Char('a'));
        rows.sql(insert, {SqlValue(QStringLiteral("p1")), SqlValue(first), SqlValue(first), SqlValue(qint64(1))});
        rows.sql(insert, {SqlValue(QStringLiteral("p2")), SqlValue(QStringLiteral("second")),
                          SqlValue(QStringLiteral("second")), SqlValue(qint64(2))});
        rows.sql(insert,
                 {SqlValue(QStringLiteral("p3")), SqlValue(QString()), SqlValue(QString()), SqlValue(qint64(3))});
        testing::runToCompletion(
            service().selectConversation(ConversationId(QStringLiteral("task")), DialogId(QStringLiteral("p2"))));
        ASSERT_EQ(service().session().composer().text(), QStringLiteral("second"));

        editor = std::make_unique<NotepadConversationEditor>(app->controller());
        editor->resize(800, 500);
        editor->showConversation({QStringLiteral("task"), &service().session().composer(), {}, std::nullopt, false});
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        ASSERT_TRUE(QTest::qWaitFor([this] { return timeline().entries().size() == 3; }, 10000));
    }

    void TearDown() override
    {
        editor.reset();
        if (app != nullptr) {
            testing::runToCompletion(app->controller().work().waitUntilIdle());
        }
    }

    ConversationEditorService& service() { return app->controller().editor(); }
    NotepadDialogTimelineView& timeline() { return editor->timeline(); }
    ComposerTextEditor& textEditor() { return editor->activeBlock()->editor(); }

    // The stored status and draft of a prompt, read together.
    std::pair<QString, QString> stored(const QString& dialogId)
    {
        return testing::runToCompletion(app->workspace().storage().database().read<std::pair<QString, QString>>(
            [dialogId](SqliteConnection& connection) {
                const SqlRows rows = connection.query(
                    QStringLiteral("SELECT status, draft_text FROM dialogs WHERE id = ?"), {SqlValue(dialogId)});
                if (rows.empty()) {
                    return std::pair<QString, QString>();
                }
                return std::pair(rows[0].read<QString>(0).value_or(QString()),
                                 rows[0].read<QString>(1).value_or(QString()));
            }));
    }

    // Replaces a prompt's stored draft, as another writer would, and waits until its row shows it.
    void storeDraft(const QString& dialogId, const QString& text)
    {
        testing::runToCompletion(app->workspace().storage().database().write<void>([&](WriteContext& context) {
            context.connection().execute(QStringLiteral("UPDATE dialogs SET draft_text = ? WHERE id = ?"),
                                         {SqlValue(text), SqlValue(dialogId)});
            context.noteChange(QStringLiteral("dialogs"), TableChangeKind::update);
        }));
        const int row = int(std::find_if(timeline().entries().begin(), timeline().entries().end(),
                                         [&](const NotepadDialogEntry& entry) { return entry.id == dialogId; }) -
                            timeline().entries().begin());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto& entry = timeline().entries()[size_t(row)];
                return entry.item && entry.item->dialog.draftText == text;
            },
            5000));
    }

    // Clicks a collapsed row, scrolled into view first, and waits until its prompt is the open one.
    void openRow(int row)
    {
        QScrollBar& scroll = *timeline().verticalScrollBar();
        scroll.setValue(row < timeline().activeIndex() ? 0 : scroll.maximum());
        const QRect rect = timeline().entryRect(row);
        ASSERT_TRUE(timeline().viewport()->rect().contains(rect.center()));
        const QString id = timeline().entries()[size_t(row)].id;
        QTest::mouseClick(timeline().viewport(), Qt::LeftButton, {}, rect.center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->activeDialogId() == id; }, 5000));
    }

    RunningApp running;
    WorkspaceScopedApp* app = nullptr;
    std::unique_ptr<NotepadConversationEditor> editor;
};

TEST_F(NotepadConversationEditorTest, ShowsTheActivePromptAsABlockBetweenCollapsedRows)
{
    auto* title = editor->findChild<QLabel*>(QStringLiteral("notepadActiveDialog-p2"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Prompt 2"));
    EXPECT_EQ(timeline().collapsedRowKeys(),
              (QStringList{QStringLiteral("notepadCollapsedDialog-p1"), QStringLiteral("notepadCollapsedDialog-p3")}));
    // The block fills the view; the first row is scrolled out above it and the third lies below.
    EXPECT_EQ(timeline().entryRect(1).top(), 0);
    EXPECT_EQ(timeline().entryRect(1).height(), timeline().viewport()->height());
    EXPECT_LT(timeline().entryRect(0).bottom(), 0);
    EXPECT_GE(timeline().entryRect(2).top(), timeline().viewport()->height());

    // Previews: a long single line is cut to 177 characters and "...", an empty prompt says so,
    // and exactly 180 characters are shown whole.
    EXPECT_EQ(timeline().previewOf(0), QString(177, QLatin1Char('a')) + QStringLiteral("..."));
    EXPECT_EQ(timeline().previewOf(2), QStringLiteral("Empty prompt"));
    testing::TaskRowsWriter rows(*app);
    const QString exact = QString(180, QLatin1Char('b'));
    testing::runToCompletion(app->workspace().storage().database().write<void>([&](WriteContext& context) {
        context.connection().execute(QStringLiteral("UPDATE dialogs SET draft_text = ? WHERE id = 'p3'"),
                                     {SqlValue(exact)});
        context.noteChange(QStringLiteral("dialogs"), TableChangeKind::update);
    }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return timeline().previewOf(2) == exact; }, 5000));

    // A prompt the editor service is creating is not stored yet: it stands last, open and active.
    testing::runToCompletion(service().promptLifecycle().startNewDialogInSelectedConversation());
    ASSERT_TRUE(QTest::qWaitFor([&] { return timeline().entries().size() == 4; }, 5000));
    const NotepadDialogEntry& created = timeline().entries().back();
    EXPECT_TRUE(created.isActive);
    EXPECT_FALSE(created.item.has_value());
    EXPECT_EQ(editor->activeDialogId(), created.id);
    auto* createdTitle = editor->findChild<QLabel*>(QStringLiteral("notepadActiveDialog-") + created.id);
    ASSERT_NE(createdTitle, nullptr);
    EXPECT_EQ(createdTitle->text(), QStringLiteral("Prompt 4"));
    EXPECT_EQ(timeline().collapsedRowKeys().size(), 3);
}

TEST_F(NotepadConversationEditorTest, TheHeadersStatusMenuWritesTheTypedTextBeforeTheStatus)
{
    textEditor().setFocus();
    textEditor().moveCursor(QTextCursor::End);
    QTest::keyClicks(&textEditor(), "!!");
    ASSERT_EQ(stored(QStringLiteral("p2")).second, QStringLiteral("second")) << "not written before the menu";

    QWidget* header = editor->findChild<QWidget*>(QStringLiteral("notepadActiveDialogHeader-p2"));
    ASSERT_NE(header, nullptr);
    QTest::mouseClick(header, Qt::RightButton, {}, QPoint(80, 8));
    AnchoredDropdownSurface* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (menu = editor->window()->findChild<AnchoredDropdownSurface*>()) != nullptr; }, 3000));
    auto* done = menu->findChild<QWidget*>(QStringLiteral("dialog-status-context-item-DONE"));
    ASSERT_NE(done, nullptr);
    QTest::mouseClick(done->parentWidget(), Qt::LeftButton, {}, QPoint(10, 10));

    // Every read that finds the new status finds the typed text already written.
    bool sawDone = false;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto [status, text] = stored(QStringLiteral("p2"));
            if (status == QStringLiteral("DONE")) {
                sawDone = true;
                EXPECT_EQ(text, QStringLiteral("second!!"));
            }
            return sawDone;
        },
        5000));

    // A collapsed row's status menu changes its prompt's status at once.
    dropClosedMenus();
    timeline().verticalScrollBar()->setValue(0);
    const QRect row = timeline().entryRect(0);
    ASSERT_TRUE(timeline().viewport()->rect().contains(row.center()));
    QTest::mouseClick(timeline().viewport(), Qt::RightButton, {}, row.center());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (menu = editor->window()->findChild<AnchoredDropdownSurface*>()) != nullptr; }, 3000));
    auto* rejected = menu->findChild<QWidget*>(QStringLiteral("dialog-status-context-item-REJECTED"));
    ASSERT_NE(rejected, nullptr);
    QTest::mouseClick(rejected->parentWidget(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return stored(QStringLiteral("p1")).first == QStringLiteral("REJECTED"); }, 5000));
    EXPECT_EQ(editor->activeDialogId(), QStringLiteral("p2"));
}

TEST_F(NotepadConversationEditorTest, ClickingARowOpensItsPromptWithoutLosingTheKeystrokesTypedJustBefore)
{
    textEditor().setFocus();
    textEditor().moveCursor(QTextCursor::End);
    QTest::keyClicks(&textEditor(), " typed");
    // Well within the 400 ms of the autosave.
    timeline().verticalScrollBar()->setValue(timeline().verticalScrollBar()->maximum());
    const QRect row = timeline().entryRect(2);
    ASSERT_TRUE(timeline().viewport()->rect().contains(row.center()));
    QTest::mouseClick(timeline().viewport(), Qt::LeftButton, {}, row.center());

    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->activeDialogId() == QStringLiteral("p3"); }, 5000));
    EXPECT_EQ(stored(QStringLiteral("p2")).second, QStringLiteral("second typed"));
    auto* title = editor->findChild<QLabel*>(QStringLiteral("notepadActiveDialog-p3"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Prompt 3"));
    EXPECT_EQ(timeline().collapsedRowKeys(),
              (QStringList{QStringLiteral("notepadCollapsedDialog-p1"), QStringLiteral("notepadCollapsedDialog-p2")}));
    EXPECT_EQ(service().session().composer().text(), QString());

    // Typing into the newly opened prompt is written by the autosave.
    QTest::keyClicks(&textEditor(), "third");
    EXPECT_TRUE(QTest::qWaitFor([&] { return stored(QStringLiteral("p3")).second == QStringLiteral("third"); }, 5000));
}

TEST_F(NotepadConversationEditorTest, ReadOnlyDisplayOpensNothingOffersNoMenuAndKeepsTheText)
{
    // An edit made while live, so that an undo would have something to undo.
    textEditor().setFocus();
    textEditor().moveCursor(QTextCursor::End);
    QTest::keyClicks(&textEditor(), "!");
    ASSERT_EQ(service().session().composer().text(), QStringLiteral("second!"));

    editor->showConversation({QStringLiteral("task"), &service().session().composer(), {}, QStringLiteral("p2"), true});
    const QRect row = timeline().entryRect(2);
    QTest::mouseClick(timeline().viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseClick(timeline().viewport(), Qt::RightButton, {}, row.center());
    QWidget* header = editor->findChild<QWidget*>(QStringLiteral("notepadActiveDialogHeader-p2"));
    ASSERT_NE(header, nullptr);
    QTest::mouseClick(header, Qt::RightButton, {}, QPoint(80, 8));
    EXPECT_FALSE(timeline().activateRow(0)) << "a screen reader's press opens nothing either";
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->window()->findChild<AnchoredDropdownSurface*>(), nullptr);
    EXPECT_FALSE(timeline().accessibleRowName(2).endsWith(QStringLiteral("loading")));

    textEditor().setFocus();
    QTest::keyClicks(&textEditor(), "xyz");
    QTest::keyClick(&textEditor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(service().session().composer().text(), QStringLiteral("second!"));
    QTest::qWait(50);
    EXPECT_EQ(editor->activeDialogId(), QStringLiteral("p2"));
}

TEST_F(NotepadConversationEditorTest, PromptRowsAreReachedFromTheKeyboardAndByScreenReaders)
{
    // A screen reader reads the rows as the list of prompts, the open one selected, and finds the
    // open prompt's editor beside the list.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&timeline());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->childCount(), 3);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name),
              QStringLiteral("Open, ") + QString(177, QLatin1Char('a')) + QStringLiteral("..."));
    EXPECT_EQ(list->child(1)->text(QAccessible::Name), QStringLiteral("Open, Prompt 2"));
    EXPECT_TRUE(list->child(1)->state().selected);
    EXPECT_EQ(list->child(2)->text(QAccessible::Name), QStringLiteral("Open, Empty prompt"));
    const QAccessibleInterface* field = AccessibleTree(editor.get()).findShowing([&](QAccessibleInterface* iface) {
        return iface->object() == &textEditor();
    });
    EXPECT_NE(field, nullptr) << "the open prompt's editor is out of the screen reader's tree";
    // The line numbers beside it are decoration: a screen reader never lands on them.
    const QWidget* gutter = editor->findChild<QWidget*>(QStringLiteral("notepadLineNumberGutter"));
    ASSERT_NE(gutter, nullptr);
    ASSERT_TRUE(gutter->isVisible());
    QAccessibleInterface* gutterNode = AccessibleTree(editor.get()).findShowing([&](QAccessibleInterface* iface) {
        return iface->object() == gutter;
    });
    EXPECT_EQ(gutterNode, nullptr) << AccessibleTree::pathOf(gutterNode).toStdString();

    // Tab lands on the row above the open prompt; the arrows step over the open one.
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    textEditor().setFocus();
    timeline().setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(timeline().hasFocus());
    EXPECT_EQ(timeline().currentIndex().row(), 0);
    EXPECT_TRUE(list->child(0)->state().focused);
    QTest::keyClick(&timeline(), Qt::Key_Down);
    EXPECT_EQ(timeline().currentIndex().row(), 2);
    QTest::keyClick(&timeline(), Qt::Key_Down);
    EXPECT_EQ(timeline().currentIndex().row(), 2) << "the last row stays the keyboard's";
    QTest::keyClick(&timeline(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->activeDialogId() == QStringLiteral("p3"); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return textEditor().hasFocus(); }, 2000));

    // A screen reader's press opens a row as a click does.
    QAccessibleInterface* first = QAccessible::queryAccessibleInterface(&timeline())->child(0);
    AccessibleTree::press(first);
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->activeDialogId() == QStringLiteral("p1"); }, 5000));
}

TEST_F(NotepadConversationEditorTest, APromptLeftAndOpenedAgainKeepsItsScrollAndANewOneShowsItsCaret)
{
    storeDraft(QStringLiteral("p1"), numberedEditorLines(300));
    storeDraft(QStringLiteral("p3"), numberedEditorLines(300));

    // Never left before: the caret (at the end of the text) is scrolled into view.
    const auto caretShown = [&] {
        ComposerTextEditor& text = textEditor();
        return text.verticalScrollBar()->value() > 0 && text.viewport()->rect().contains(text.cursorRect());
    };
    openRow(0);
    QScrollBar& scroll = *textEditor().verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor(caretShown, 3000)) << scroll.value() << " of " << scroll.maximum();
    // A person's first turn of the wheel comes long after the prompt has been put in place.
    QTest::qWait(100);

    // The user turns the wheel upwards over the text, well away from the caret.
    QWidget* viewport = textEditor().viewport();
    const QPointF inside(viewport->width() / 2.0, viewport->height() / 2.0);
    for (int turn = 0; turn < 5; ++turn) {
        QWheelEvent wheel(inside, viewport->mapToGlobal(inside), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }
    const int left = scroll.value();
    ASSERT_GT(left, 0);
    ASSERT_LT(left, scroll.maximum());

    openRow(2);
    ASSERT_TRUE(QTest::qWaitFor(caretShown, 3000));

    // Back to the first prompt: where the user left it, not at its caret.
    openRow(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return textEditor().verticalScrollBar()->value() == left; }, 3000))
        << textEditor().verticalScrollBar()->value() << " instead of " << left;
    QTest::qWait(100);
    EXPECT_EQ(textEditor().verticalScrollBar()->value(), left);
}

TEST_F(NotepadConversationEditorTest, QuickSearchFindsTheTasksPromptsAndRevealsAMatchInACollapsedPrompt)
{
    // Only what is on screen is searched: the workspace's own pane stands aside while hidden.
    running.window->hide();
    WorkspaceQuickSearchService& quickSearch = app->controller().quickSearch();
    quickSearch.open();
    quickSearch.setQueryText(QStringLiteral("aaa"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return quickSearch.workspaceScope().conversationId == QStringLiteral("task"); }, 3000));
    const WorkspaceQuickSearchWorkspaceScope& scope = quickSearch.workspaceScope();
    ASSERT_EQ(scope.dialogs.size(), 3U);
    EXPECT_EQ(scope.dialogs[1].text, QStringLiteral("second"));
    EXPECT_TRUE(scope.includesComposer);
    EXPECT_EQ(scope.composerText, QStringLiteral("second"));

    // The collapsed row shows its matches on its preview.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !timeline().previewHighlights(0).empty(); }, 3000));
    EXPECT_TRUE(timeline().previewHighlights(2).empty());

    // Stepping to a match in the collapsed prompt opens it, keeps the keyboard where it was, and
    // selects the match in the editor.
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    timeline().setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(timeline().hasFocus());
    std::optional<WorkspaceQuickSearchMatch> match;
    for (const WorkspaceQuickSearchMatch& candidate : quickSearch.matches()) {
        if (candidate.dialogId == QStringLiteral("p1") && candidate.start > 0) {
            match = candidate;
            break;
        }
    }
    ASSERT_TRUE(match.has_value());
    app->controller().pane().requestQuickSearchMatchReveal(*match);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->activeDialogId() == QStringLiteral("p1"); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const TextSelection selection = service().session().composer().value().selection;
            return selection.start() == match->start && selection.end() == match->end;
        },
        3000));
    EXPECT_TRUE(timeline().hasFocus());

    // Hidden, the search forgets the editor's prompts; shown again, it is told them anew.
    quickSearch.close();
    EXPECT_FALSE(quickSearch.workspaceScope().conversationId.has_value());
    quickSearch.open();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return quickSearch.workspaceScope().conversationId == QStringLiteral("task"); }, 3000));
}

TEST_F(NotepadConversationEditorTest, TheOpenPromptsTextShowsTheCurrentMatchAlsoWhenItIsOneOfThatPromptsSavedText)
{
    running.window->hide();
    WorkspaceQuickSearchService& quickSearch = app->controller().quickSearch();
    quickSearch.open();
    quickSearch.setQueryText(QStringLiteral("second"));
    // The open prompt's saved text and the composer that edits it both hold the word.
    ASSERT_TRUE(QTest::qWaitFor([&] { return quickSearch.matches().size() == 2; }, 3000));
    ComposerTextController& composer = service().session().composer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return composer.highlightRanges().size() == 1; }, 3000));
    QStringList stepped;
    for (int step = 0; step < 2; ++step) {
        stepped << quickSearch.currentMatch()->entryId;
        EXPECT_EQ(composer.activeHighlightIndex(), std::optional<int>(0))
            << quickSearch.currentMatch()->stableKey().toStdString();
        quickSearch.nextMatch();
    }
    EXPECT_TRUE(stepped.contains(WorkspaceQuickSearchService::dialogTextEntryId(QStringLiteral("p2"))));

    // Find-in-view closed, the text shows no matches.
    quickSearch.close();
    EXPECT_TRUE(composer.highlightRanges().isEmpty());
}

} // namespace
} // namespace quillory
