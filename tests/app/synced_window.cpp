/*
 * Drives one program window against a loopback sync server through clicks and key presses, and
 * reads the outcome back from the editor's session and the database. The constructor points the
 * app at the server and shows the workspace. The actions then run the event loop until their
 * effect can be seen, so a test can call them one after another. Typing needs an open prompt, so a
 * task is opened before typeAtEnd().
 */
#include "app/synced_window.h"

#include "app/storage_account_services.h"
#include "app/storage_scope.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/services/editor/checkpoint_and_index_refresh_scheduler.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/prompt_session.h"
#include "application/services/sync/sync_activity_controller.h"
#include "application/workspace/sidebar/sidebar_task_list_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "infrastructure/database/app_database.h"
#include "presentation/toast/app_toast_controller.h"
#include "presentation/workspace/composer/composer_text_editor.h"
#include "presentation/workspace/sidebar/sidebar_task_list_view.h"
#include "presentation/workspace/sidebar/workspace_sidebar.h"
#include "support/loopback_sync_server.h"
#include "support/run_to_completion.h"

#include <QAbstractButton>
#include <QTest>

namespace quillory::testing {

SyncedWindow::SyncedWindow(LoopbackSyncServer& server, const QString& keyNamespace)
    : running({}, [&server, keyNamespace](QuilloryApp::Options& options) {
        options.syncBuildSettings = SyncBuildSettings{.pushUrl = server.pushUrl().toString(),
                                                      .pullUrl = server.pullUrl().toString(),
                                                      .authSessionKeyNamespace = keyNamespace};
    })
{
    running.window->resize(1280, 800);
    // storage(), editor() and openTask() dereference this pointer, so it is set here, before they
    // can run.
    workspace = running.shownWorkspace();
}

StorageScope& SyncedWindow::storage()
{
    return workspace->workspace().storage();
}

ConversationEditorService& SyncedWindow::editor()
{
    return workspace->controller().editor();
}

const PromptSession& SyncedWindow::session()
{
    return editor().session();
}

void SyncedWindow::signIn(const QString& email, const QString& password)
{
    runToCompletion(storage().accounts().signIn(email, password));
}

bool SyncedWindow::syncNow()
{
    // A message left from an earlier run would satisfy the wait below before this run had reported
    // anything.
    AppToastController::instance().clear();
    auto* button = running.window->findChild<QAbstractButton*>(QStringLiteral("workspaceSidebarSyncNowButton"));
    if (button == nullptr || !QTest::qWaitFor([button] { return button->isEnabled(); }, 10000)) {
        return false;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    // Both conditions are needed: "not syncing" can still hold just after the click, and a message
    // alone does not show that the run is over. The message's content is not looked at, so true
    // does not mean that the sync succeeded.
    return QTest::qWaitFor(
        [this] {
            return AppToastController::instance().current().has_value() &&
                   !storage().accounts().syncActivity().isSyncing();
        },
        20000);
}

bool SyncedWindow::openTask(const QString& conversationId)
{
    const SidebarEntryListModel& model = workspace->controller().taskList().model();
    if (!QTest::qWaitFor([&] { return model.rowOfConversation(conversationId) >= 0; }, 10000)) {
        return false;
    }
    SidebarTaskListView* view = workspace->findChild<WorkspaceSidebar*>(QStringLiteral("sidebar-pane"))->listView();
    // The rectangle is in viewport coordinates, which is why the click goes to the viewport and
    // not to the view.
    const QRect tile = view->visualRect(model.index(model.rowOfConversation(conversationId)));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, tile.center());
    return QTest::qWaitFor([&] { return session().context() && session().context()->conversationId == conversationId; },
                           10000);
}

ComposerTextEditor* SyncedWindow::composer()
{
    return running.window->findChild<ComposerTextEditor*>(QStringLiteral("composerTextEditor"));
}

bool SyncedWindow::typeAtEnd(const QString& keys)
{
    ComposerTextEditor* field = composer();
    if (field == nullptr) {
        return false;
    }
    field->setFocus();
    // The expected text is the old text plus the keys ("ab" and "c" give "abc"), which holds only
    // if typing starts at the end.
    field->moveCursor(QTextCursor::End);
    const QString expected = field->toPlainText() + keys;
    QTest::keyClicks(field, keys);
    const QString dialogId = session().context()->dialogId;
    // The stored text is awaited first, since the absence of a pending checkpoint tells something
    // only once the text is saved. Each wait has its own 10 seconds.
    const bool written =
        QTest::qWaitFor([&] { return running.storedText(dialogId) == expected; }, 10000) &&
        QTest::qWaitFor([&] { return !editor().checkpointsAndIndexRefresh().pendingCheckpointDialogId(); }, 10000);
    // This also runs after a timed-out wait, and leaves the result already taken unchanged.
    runToCompletion(editor().waitForBackgroundWork());
    return written;
}

QString SyncedWindow::text(const QString& sql, const QString& id)
{
    return runToCompletion(storage().database().read<QString>([sql, id](SqliteConnection& connection) {
        // A value that is not text gives an empty string too, so a query for a number has to cast
        // it to text.
        const std::optional<SqlValue> value = connection.queryScalar(sql, {id});
        return value && std::holds_alternative<QString>(*value) ? std::get<QString>(*value) : QString();
    }));
}

} // namespace quillory::testing
