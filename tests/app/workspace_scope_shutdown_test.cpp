#include "app/app_window.h"
#include "app/quillory_app.h"
#include "app/quillory_app_shell.h"
#include "app/storage_scope.h"
#include "app/workspace_placeholder.h"
#include "app/workspace_repositories.h"
#include "app/workspace_scope.h"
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

using testing::runToCompletion;

// The program's window on a temporary storage root, with the real clock and timers, so that the
// editor's autosave would only run 400 ms after a keystroke.
struct RunningApp {
    RunningApp()
    {
        QDir().mkpath(libraryPath());
        QuilloryApp::Options options;
        options.preferences = std::make_unique<JsonFilePreferenceStore>(root.filePath("preferences.json"));
        options.loadStorageLayout = [path = libraryPath()]() -> QCoro::Task<AppStorageLayout> {
            co_return AppStorageLayout(path);
        };
        options.brightness = [] { return PlatformBrightness::light; };
        options.clock = &SystemClock::shared();
        options.timers = &QtTimerFactory::shared();
        app = new QuilloryApp(std::move(options));
        window = std::make_unique<AppWindow>();
        window->setRootView(app);
        window->show();
    }

    QString libraryPath() const { return root.filePath("library"); }

    // Waits until the window shows the workspace and its editor has come up, and the attachment
    // cleanup resumed at start-up has finished: left running, it could still be suspended when the
    // test ends, with no event loop left to resume it.
    WorkspacePlaceholder* shownWorkspace() const
    {
        WorkspacePlaceholder* placeholder = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                placeholder = window->findChild<WorkspacePlaceholder*>(QStringLiteral("workspacePlaceholder"));
                return placeholder != nullptr && placeholder->workspace().editor().isInitialized();
            },
            10000);
        if (!shown) {
            return nullptr;
        }
        QCoro::Task<> cleanup = placeholder->workspace().storage().deletePurge().waitForBackgroundCleanup();
        runToCompletion(std::move(cleanup));
        return placeholder;
    }

    // The prompt's stored text, read from the library file on a connection of its own.
    std::optional<QString> storedText(const QString& dialogId) const
    {
        AppDatabase database(QDir(libraryPath()).filePath(QStringLiteral("data.sqlite")), SystemClock::shared());
        const std::optional<Dialog> row = runToCompletion(database.read<std::optional<Dialog>>(
            [dialogId](SqliteConnection& connection) { return DialogRepository::getById(connection, dialogId); }));
        runToCompletion(database.close());
        return row ? std::optional<QString>(row->draftText) : std::nullopt;
    }

    testing::TemporaryStorageRoot root;
    std::unique_ptr<AppWindow> window;
    QuilloryApp* app = nullptr;
};

TEST(WorkspaceScopeShutdownTest, TheWindowsWorkspaceHoldsTheScopeWithItsEditorInitialized)
{
    RunningApp running;
    WorkspacePlaceholder* placeholder = running.shownWorkspace();
    ASSERT_NE(placeholder, nullptr);
    WorkspaceScope& workspace = placeholder->workspace();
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
        std::function<void(RunningApp&)> leave;
    };
    const std::vector<Case> cases = {
        {"the window closes", [](RunningApp& running) { running.window.reset(); }},
        {"local data is reloaded", [](RunningApp& running) { running.app->shell().reloadLocalData(); }},
        // The application's event loop has stopped by then; the text is written all the same.
        {"the application quits",
         [](RunningApp&) {
             QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningApp running;
        WorkspacePlaceholder* placeholder = running.shownWorkspace();
        ASSERT_NE(placeholder, nullptr);
        ConversationEditorService& editor = placeholder->workspace().editor();
        runToCompletion(editor.tasks().createConversation());
        const QString dialogId = editor.session().context().value().dialogId;
        const QString text = QStringLiteral("typed just before leaving (%1)").arg(QLatin1String(c.name));
        editor.session().composer().setValue(TextEditingValue::withCaret(text, int(text.size())));
        ASSERT_FALSE(running.storedText(dialogId).has_value());

        c.leave(running);

        EXPECT_EQ(running.storedText(dialogId), text);
    }
}

} // namespace
} // namespace quillory
