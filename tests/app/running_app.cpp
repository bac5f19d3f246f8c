/*
 * Brings up the real app window on a temporary library and gives tests two ways to look at it: the
 * workspace once it is ready, and a prompt's text as stored. The constructor seeds files, builds
 * the options and shows the window, but does not wait for the library to open; `shownWorkspace()`
 * does that by running the event loop. `storedText()` works both while the app holds its database
 * and after it has let go, choosing the connection accordingly.
 */
#include "app/running_app.h"

#include "app/app_home.h"
#include "app/quillory_app.h"
#include "app/quillory_app_shell.h"
#include "app/storage_scope.h"
#include "app/storage_scoped_app.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/sync/local_delete_purge_service.h"
#include "application/workspace/workspace_screen_controller.h"
#include "core/utils/clock.h"
#include "core/utils/timer_factory.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "infrastructure/repositories/dialog_repository.h"
#include "support/run_to_completion.h"

#include <QDir>
#include <QTest>

namespace quillory::testing {

namespace {
// The wait ends as soon as the workspace is ready; the bound is generous because a sanitizer
// build opening its library on a busy machine can take many seconds.
constexpr int kStartTimeoutMs = 30000;
} // namespace

// Order matters here: the preferences are seeded before the store is created on their file, and
// `adjustOptions` runs after all defaults are set, so whatever it assigns wins. Both callbacks may
// be empty.
RunningApp::RunningApp(std::function<void(const QString& preferencesPath)> seedPreferences,
                       std::function<void(QuilloryApp::Options&)> adjustOptions)
{
    QDir().mkpath(libraryPath());
    if (seedPreferences) {
        seedPreferences(preferencesPath());
    }
    QuilloryApp::Options options;
    options.preferences = std::make_unique<JsonFilePreferenceStore>(preferencesPath());
    // The path is captured by value, so the loader does not refer back to this object once the
    // options have been moved into the app.
    options.loadStorageLayout = [path = libraryPath()]() -> QCoro::Task<AppStorageLayout> {
        co_return AppStorageLayout(path);
    };
    options.brightness = [] { return PlatformBrightness::light; };
    options.clock = &SystemClock::shared();
    options.timers = &QtTimerFactory::shared();
    if (adjustOptions) {
        adjustOptions(options);
    }
    app = new QuilloryApp(std::move(options));
    window = std::make_unique<AppWindow>();
    window->setRootView(app);
    window->show();
}

// Returns null when the workspace is not ready within the time limit, so callers have to check the
// result before using it.
WorkspaceScopedApp* RunningApp::shownWorkspace() const
{
    WorkspaceScopedApp* workspaceApp = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            // Looked up again on each poll: the widget may not exist yet at first, and a pointer
            // kept from an earlier poll could belong to a workspace that has since been replaced.
            workspaceApp = window->findChild<WorkspaceScopedApp*>(QStringLiteral("workspaceScopedApp"));
            return workspaceApp != nullptr && workspaceApp->controller().isReady();
        },
        kStartTimeoutMs);
    if (!shown) {
        return nullptr;
    }
    QCoro::Task<> cleanup = workspaceApp->workspace().storage().deletePurge().waitForBackgroundCleanup();
    runToCompletion(std::move(cleanup));
    return workspaceApp;
}

// Runs the same query over one of two connections. An empty optional means that no dialog has this
// id; a dialog with an empty draft gives an empty string instead.
std::optional<QString> RunningApp::storedText(const QString& dialogId) const
{
    // Holds the id by value and takes the connection as a parameter, so one function serves both
    // branches below.
    const std::function<std::optional<Dialog>(SqliteConnection&)> read = [dialogId](SqliteConnection& connection) {
        return DialogRepository::getById(connection, dialogId);
    };
    // While the program runs its connection holds the file exclusively, so the read goes through it.
    StorageScopedApp* storage = window ? app->shell().home().storageScopedApp() : nullptr;
    // `app` is dereferenced only while `window` is set. After a test has reset the window,
    // `storage` stays null and the file is opened directly.
    if (storage != nullptr) {
        // A storage scope just rebuilt (local data reloaded) is still opening its library.
        (void)QTest::qWaitFor([storage] { return storage->isSettled(); }, kStartTimeoutMs);
    }
    // Checked again because the wait above may have run out; `scope()` is reached only once the
    // storage has settled. A closed connection also leads to the separate one below.
    if (storage != nullptr && storage->isSettled() && !storage->scope().database().connection().isClosed()) {
        const std::optional<Dialog> row =
            runToCompletion(storage->scope().database().read<std::optional<Dialog>>(read));
        return row ? std::optional<QString>(row->draftText) : std::nullopt;
    }
    AppDatabase database(QDir(libraryPath()).filePath(QStringLiteral("data.sqlite")), SystemClock::shared());
    const std::optional<Dialog> row = runToCompletion(database.read<std::optional<Dialog>>(read));
    // Waits for the close to finish before returning, so this connection no longer holds the file
    // when the caller goes on, for instance to start the app again.
    runToCompletion(database.close());
    return row ? std::optional<QString>(row->draftText) : std::nullopt;
}

} // namespace quillory::testing
