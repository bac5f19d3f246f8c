/*
 * Checks both ends of a workspace's life: that it is usable once the window shows it, and that
 * typed text is in the library after the workspace has been left. New text sits in the composer
 * until the autosave runs, so each way out has to write it first. The second test runs three such
 * ways through the same steps: start the app, create a task, set the text, leave before the
 * autosave, then read the text back by the prompt's id.
 */
#include "app/app_window.h"
#include "app/quillory_app.h"
#include "app/quillory_app_shell.h"
#include "app/running_app.h"
#include "app/storage_scope.h"
#include "app/workspace_repositories.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/services/editor/composer_text_controller.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_conversation_operations.h"
#include "application/services/editor/prompt_session.h"
#include "application/services/sync/local_delete_purge_service.h"
#include "core/utils/clock.h"
#include "core/utils/timer_factory.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "infrastructure/repositories/dialog_repository.h"
#include "support/run_to_completion.h"
#include "support/temporary_storage_root.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quillory {
namespace {

using testing::RunningApp;
using testing::runToCompletion;

TEST(WorkspaceScopeShutdownTest, TheWindowsWorkspaceHoldsTheScopeWithItsEditorInitialized)
{
    RunningApp running;
    WorkspaceScopedApp* workspaceApp = running.shownWorkspace();
    ASSERT_NE(workspaceApp, nullptr);
    WorkspaceScope& workspace = workspaceApp->workspace();
    // Ties the scope to the library directory of this very run.
    EXPECT_EQ(workspace.storage().layout().appRootPath(), running.libraryPath());
    EXPECT_FALSE(workspace.editor().session().selectedConversationId().has_value());
    EXPECT_FALSE(workspace.isShutDown());
}

// Text typed just before the workspace goes, too soon for the autosave, must reach the library
// whichever way it goes.
TEST(WorkspaceScopeShutdownTest, TextTypedButNotYetAutosavedIsStoredWhenTheWorkspaceGoes)
{
    struct Case {
        const char* name;
        // The ways out share nothing but the running application, so each case brings its own
        // action.
        std::function<void(RunningApp&)> leave;
    };
    const std::vector<Case> cases = {
        {"the window closes", [](RunningApp& running) { running.window.reset(); }},
        {"local data is reloaded", [](RunningApp& running) { running.app->shell().reloadLocalData(); }},
        // The application's event loop has stopped by then; the text is written all the same.
        {"the application quits",
         [](RunningApp&) {
             // aboutToQuit is a private signal that outside code cannot emit, so it is invoked by
             // name. The direct connection raises it within this call, and since nothing really
             // quits, the test can go on to read the library.
             QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningApp running;
        WorkspaceScopedApp* workspaceApp = running.shownWorkspace();
        ASSERT_NE(workspaceApp, nullptr);
        ConversationEditorService& editor = workspaceApp->workspace().editor();
        runToCompletion(editor.tasks().createConversation());
        // The id is copied now because the editor and its session may be gone after leave().
        const QString dialogId = editor.session().context().value().dialogId;
        const QString text = QStringLiteral("typed just before leaving (%1)").arg(QLatin1String(c.name));
        editor.session().composer().setValue(TextEditingValue::withCaret(text, int(text.size())));
        // Confirms the premise: had the text been stored already, the final check would pass
        // whatever leave() did.
        ASSERT_FALSE(running.storedText(dialogId).has_value());

        // The user leaves 100 ms after the last keystroke, well inside the autosave's delay.
        QTest::qWait(100);
        c.leave(running);

        // Asks running and not the editor, since closing or reloading may have destroyed the
        // workspace that editor refers to. There is no wait, so the text has to be stored by the
        // time leave() returns.
        EXPECT_EQ(running.storedText(dialogId), text);
    }
}

} // namespace
} // namespace quillory
