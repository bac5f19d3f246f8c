/*
 * Runs the whole start-up in-process over a temporary folder and checks what reaches the disk, the
 * log and the screen. The fixture fills a set of dependencies with working defaults, a test swaps
 * single ones, and start() then builds the sequence and blocks until its run has finished. The
 * library may still be opening at that point, so tests that look at it wait through
 * settledStorageApp() first. Log entries are also recorded in memory, and preferences are read
 * back through a second store over the same file. A start that fails early leaves less behind:
 * first no storage scope, then no app at all, and home() may only be used while there is an app.
 */
#include "app/startup/startup_sequence.h"

#include "app/app_home.h"
#include "app/app_window.h"
#include "app/application_scope.h"
#include "app/quillory_app.h"
#include "app/storage_scope.h"
#include "app/storage_scoped_app.h"
#include "app/wait_until_storage_scope_idle.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/services/status_colors/status_color_settings_controller.h"
#include "application/services/wallpaper/app_background_image_controller.h"
#include "application/services/window_placement/app_presentation_mode_controller.h"
#include "application/services/window_placement/create_platform_window_mode_geometry_coordinator.h"
#include "application/services/window_placement/preference_window_placement_store.h"
#include "core/utils/app_logger.h"
#include "core/utils/file_app_log_sink.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "infrastructure/storage/app_storage_exception.h"
#include "presentation/app_shell/app_bootstrap_error_screen.h"
#include "presentation/app_shell/app_loading_screen.h"
#include "presentation/toast/app_toast_controller.h"
#include "support/fake_desktop_window_host.h"
#include "support/manual_timer_factory.h"
#include "support/recording_app_log_sink.h"
#include "support/temporary_storage_root.h"

#include <QDir>
#include <QTest>
#include <QWindow>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace quillory {
namespace {

class StartupSequenceTest : public ::testing::Test {
protected:
    // The defaults describe an uneventful start: no pending reset, a light platform, time that
    // moves only by hand. A test that wants something else replaces a member before it calls
    // start().
    StartupSequenceTest()
    {
        dependencies.logger = &logger;
        dependencies.applyPendingNewInstallReset = []() -> QCoro::Task<bool> { co_return false; };
        // Each call opens another store over the same file, so a test can use this function too
        // and see what the sequence has written.
        dependencies.openPreferences = [this] { return std::make_unique<JsonFilePreferenceStore>(preferencesPath()); };
        dependencies.createWindowModeGeometryCoordinator = createPlatformWindowModeGeometryCoordinator;
        // Counts how often the library's root is resolved, which lets tests prove that a failure
        // came before this step (0) or that a later action did not repeat it (still 1). mkpath
        // also succeeds when the folder exists, so a second start in one test is fine.
        dependencies.loadStorageLayout = [this]() -> QCoro::Task<AppStorageLayout> {
            ++storageResolutions;
            QDir().mkpath(libraryPath());
            co_return AppStorageLayout(libraryPath());
        };
        dependencies.brightness = [] { return PlatformBrightness::light; };
        dependencies.clock = &clock;
        dependencies.timers = &timers;
    }

    // The body runs before any member is destroyed, so the log is closed while the temporary
    // folder that a file sink may write to is still there.
    ~StartupSequenceTest() override { QCoro::waitFor(logger.close()); }

    // The library scope a test left behind finishes its work before the window goes with it.
    void TearDown() override
    {
        // Each condition guards the next: a test may never have started, may have failed before
        // the root view existed, or may have ended on an error screen without a storage scope.
        if (startup != nullptr && startup->app() != nullptr && home().storageScopedApp() != nullptr) {
            EXPECT_NE(settledStorageApp(), nullptr) << "the library scope was still busy when the test ended";
        }
    }

    QString preferencesPath() const { return root.filePath("preferences.json"); }
    QString libraryPath() const { return root.filePath("library"); }

    void start()
    {
        // The new sequence is built before the assignment destroys the old one. A test that starts
        // twice therefore resets startup in between, so that two sequences never overlap.
        startup = std::make_unique<StartupSequence>(dependencies);
        // waitFor spins an event loop until the task is done, so queued events and real timers are
        // served meanwhile.
        QCoro::waitFor(startup->run());
    }

    AppHome& home() { return startup->app()->shell().home(); }

    // Waits until the library is open (or has failed) under the shown storage scope and the
    // scope's start-up work has finished.
    StorageScopedApp* settledStorageApp()
    {
        StorageScopedApp* storage = nullptr;
        // The condition stores the pointer as it checks it, so after a successful wait storage is
        // the scope that was seen last.
        const bool shown = QTest::qWaitFor(
            [&] {
                storage = home().storageScopedApp();
                return storage != nullptr;
            },
            10000);
        // The order matters: storage is dereferenced only once it has been shown. Either time-out
        // gives null, so callers check the result before using it.
        return shown && testing::waitUntilStorageScopeIdle(*storage) ? storage : nullptr;
    }

    // Matches the whole message text and keeps the order of recording, so the size of the result
    // tells whether something was logged exactly once.
    std::vector<AppLogEntry> entriesNamed(const QString& message) const
    {
        std::vector<AppLogEntry> found;
        for (const auto& entry : *entries) {
            if (entry.message == message) {
                found.push_back(entry);
            }
        }
        return found;
    }

    // The order of the members matters. The recording sink needs the logger and the timers need
    // the clock, so those come first; startup is destroyed before the dependencies, timers, clock
    // and logger it was given pointers to.
    testing::TemporaryStorageRoot root;
    AppLogger logger;
    std::shared_ptr<std::vector<AppLogEntry>> entries = testing::RecordingAppLogSink::attachTo(logger);
    testing::ManualClock clock;
    testing::ManualTimerFactory timers{clock};
    StartupSequence::Dependencies dependencies;
    std::unique_ptr<StartupSequence> startup;
    int storageResolutions = 0;
};

TEST_F(StartupSequenceTest, FreshStartLogsPlacesTheWindowAndOpensTheLibrary)
{
    // Set before start(), because the line looked for below is the one that reports the logger's
    // own initialization.
    logger.setSinkFactory([this] { return createAppLogFileSink(root.filePath("logs")); });
    start();

    AppWindow* window = startup->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Quillory");

    // The file is read directly afterwards, so the entries have to be written out first.
    QCoro::waitFor(logger.flush());
    EXPECT_TRUE(root.readFile("logs/quillory.log").contains("[app] app logger initialized"));

    // A new store reads the file afresh, which shows that the placement was saved and not merely
    // held in memory.
    const auto stored = JsonFilePreferenceStore(preferencesPath()).getString("app.windowPlacement.v1.defaultWorkspace");
    ASSERT_TRUE(stored);
    // ordered_json keeps the keys as they were written. The plain json type would sort them by
    // name, with height first, and the comparison below could not check their order.
    const auto placement = nlohmann::ordered_json::parse(stored->toStdString());
    std::vector<std::string> keys;
    for (const auto& [key, value] : placement.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"left", "top", "width", "height", "maximized"}));
    // A QWindow's geometry leaves out the window frame, so the saved width and height are those of
    // the content.
    const QRect geometry = window->nativeWindow()->geometry();
    EXPECT_EQ(placement["width"].get<double>(), geometry.width());
    EXPECT_EQ(placement["height"].get<double>(), geometry.height());

    // Nothing but the placement and the device's sync identifier, settled when the library first
    // opens, is written while settings are only read.
    EXPECT_EQ(JsonFilePreferenceStore(preferencesPath()).keys(),
              QStringList({"app.windowPlacement.v1.defaultWorkspace", "sync_push.device_id"}));

    StorageScopedApp* storage = settledStorageApp();
    ASSERT_NE(storage, nullptr);
    // findChild searches all descendants and needs both the type and the object name to match, so
    // renaming the object makes this null.
    auto* workspaceApp = storage->findChild<WorkspaceScopedApp*>("workspaceScopedApp");
    ASSERT_NE(workspaceApp, nullptr);
    EXPECT_EQ(workspaceApp->workspace().storage().layout().appRootPath(), libraryPath());
    EXPECT_TRUE(QFileInfo::exists(root.filePath("library/data.sqlite")));
}

TEST_F(StartupSequenceTest, AStoredPlacementIsPutBackBeforeTheWindowShows)
{
    // The position lies far off to the lower right while the size is ordinary, so the two can be
    // told apart below: the size has to survive, the position has to be corrected.
    JsonFilePreferenceStore(preferencesPath())
        .setString("app.windowPlacement.v1.defaultWorkspace",
                   R"({"left":5000,"top":5000,"width":500,"height":400,"maximized":false})");
    start();

    const QRect geometry = startup->window()->nativeWindow()->geometry();
    EXPECT_EQ(geometry.size(), QSize(500, 400));
    EXPECT_EQ(startup->window()->size(), QSize(500, 400));
    // The temporary store lives until the end of this full statement, which is long enough for the
    // read.
    const auto stored =
        PreferenceWindowPlacementStore(*dependencies.openPreferences()).read(AppPresentationMode::defaultWorkspace);
    ASSERT_TRUE(stored);
    // The corrected position has been written back in place of the 5000 stored before the start.
    EXPECT_LT(stored->bounds.left(), 5000);
    EXPECT_EQ(stored->bounds.size(), QSizeF(500, 400));
}

TEST_F(StartupSequenceTest, AWindowHostThatThrowsIsLoggedOnceAndTheRootViewStillShows)
{
    dependencies.createWindowModeGeometryCoordinator = [](QWindow*, PreferenceStore& preferences,
                                                          TimerFactory& timers) {
        auto host =
            std::make_unique<testing::FakeDesktopWindowHost>(QRectF(0, 0, 800, 600), testing::singleFullHdWorkArea());
        // The fake has to be told to fail before it is moved into the coordinator, which owns it
        // from then on.
        host->failOn("snapshot");
        return std::make_unique<WindowModeGeometryCoordinator>(
            std::move(host), std::make_unique<PreferenceWindowPlacementStore>(preferences), 250, timers);
    };
    start();

    const auto failures = entriesNamed("desktop window geometry restore failed");
    // Also guards the calls to front() below, which need at least one entry.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures.front().category, "window");
    EXPECT_EQ(failures.front().level, AppLogLevel::error);
    EXPECT_EQ(failures.front().error, "window manager failed: snapshot");
    // The failure costs only the restored geometry: the window is shown and the app behind it
    // exists.
    EXPECT_TRUE(startup->window()->isVisible());
    EXPECT_NE(startup->app(), nullptr);
}

TEST_F(StartupSequenceTest, APlacementThatCannotBeSavedIsLoggedAsSuchAndTheWindowStillShows)
{
    // The preference file's folder is a file: reading works (nothing is there), saving fails.
    root.writeFile("blocked", "a file where the folder should be");
    dependencies.openPreferences = [this] {
        return std::make_unique<JsonFilePreferenceStore>(root.filePath("blocked/preferences.json"));
    };
    start();

    // A failed save must not be reported as a failed restore, the message the test above expects.
    EXPECT_TRUE(entriesNamed("desktop window geometry restore failed").empty());
    // Every switch of mode saves placements into the same folder, which refuses them all alike.
    auto& modes = startup->app()->scope().presentationMode();
    // The modes alternate, so no call repeats the mode set just before it and each one is a real
    // switch.
    modes.setMode(AppPresentationMode::notepad);
    modes.setMode(AppPresentationMode::defaultWorkspace);
    modes.setMode(AppPresentationMode::notepad);
    QCoro::waitFor(logger.flush());

    // An expected consequence of a folder that cannot be written is one warning, not an error per save.
    const auto failures = entriesNamed("desktop window placement could not be saved");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures.front().category, "window");
    EXPECT_EQ(failures.front().level, AppLogLevel::warning);
    // The warning has to name the file, so that a reader of the log can find the folder at fault.
    EXPECT_TRUE(failures.front().error->contains("blocked/preferences.json"));
    EXPECT_TRUE(entriesNamed("desktop window geometry transition failed").empty());
    EXPECT_TRUE(startup->window()->isVisible());
}

TEST_F(StartupSequenceTest, AStorageRootThatCannotBeCreatedShowsTheStorageErrorScreen)
{
    // The co_return after the throw is never reached, but it makes the lambda a coroutine. The
    // exception is thus kept in the task and surfaces where the task is awaited, not at the call
    // itself.
    dependencies.loadStorageLayout = []() -> QCoro::Task<AppStorageLayout> {
        throw AppStorageException("The folder /nowhere/Quillory could not be created.");
        co_return AppStorageLayout(QString());
    };
    start();

    AppBootstrapErrorScreen* screen = nullptr;
    // The screen may appear only after run() has returned, hence the wait. qobject_cast gives null
    // for any other kind of screen, so the condition holds only for the error screen and leaves it
    // in the variable.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (screen = qobject_cast<AppBootstrapErrorScreen*>(home().currentScreen())) != nullptr; }, 5000));
    EXPECT_EQ(screen->titleText(), "Quillory could not open its local storage.");
    EXPECT_EQ(screen->errorText(), "The folder /nowhere/Quillory could not be created.");
    EXPECT_TRUE(startup->window()->isVisible());
}

TEST_F(StartupSequenceTest, AFailedNewInstallResetShowsItsErrorInsteadOfOpeningTheLibrary)
{
    dependencies.applyPendingNewInstallReset = []() -> QCoro::Task<bool> {
        throw AppStorageException("The library could not be deleted.");
        co_return true;
    };
    start();

    // There is no wait here: the error screen has to be in place by the time start() returns.
    auto* screen = qobject_cast<AppBootstrapErrorScreen*>(home().currentScreen());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->errorText(), "The library could not be deleted.");
    // The reset comes before the library's root is resolved, and its failure ends the start there.
    EXPECT_EQ(storageResolutions, 0);
    ASSERT_EQ(entriesNamed("unhandled zone error").size(), 1u);
    EXPECT_EQ(entriesNamed("unhandled zone error").front().category, "app");
    EXPECT_TRUE(startup->window()->isVisible());
}

// An interrupted backup import is dealt with before the library opens: the user is told what
// happened, and when the previous library could not be put back the library stays closed rather
// than starting empty.
TEST_F(StartupSequenceTest, RecoveryFromAnInterruptedImportIsToldOrKeepsTheLibraryClosed)
{
    // The toast controller is shared by the whole process, so a toast left by another test could
    // pass for this one's.
    AppToastController::instance().clear();
    dependencies.recoverInterruptedWork = []() -> QCoro::Task<std::optional<QString>> {
        co_return QStringLiteral("Your previous library was put back.");
    };
    start();
    ASSERT_TRUE(AppToastController::instance().current());
    EXPECT_EQ(AppToastController::instance().current()->message, "Your previous library was put back.");
    // A successful recovery only informs the user; the start goes on and resolves the root as
    // usual.
    EXPECT_EQ(storageResolutions, 1);
    ASSERT_NE(settledStorageApp(), nullptr);
    // Cleared so that the last check of this test can show that the failing start raises no toast
    // of its own.
    AppToastController::instance().clear();
    startup.reset();

    dependencies.recoverInterruptedWork = []() -> QCoro::Task<std::optional<QString>> {
        throw AppStorageException("Your previous library is in /there.");
        co_return std::nullopt;
    };
    start();
    auto* screen = qobject_cast<AppBootstrapErrorScreen*>(home().currentScreen());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->errorText(), "Your previous library is in /there.");
    // The counter is not reset between the two starts, so a value that is still 1 means the second
    // never got as far as the library's root.
    EXPECT_EQ(storageResolutions, 1);
    // The recorded entries cover both starts, so a single one also shows that the successful
    // recovery logged no such error.
    const auto logged = entriesNamed("an interrupted backup import could not be recovered");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged.front().category, "storage");
    EXPECT_FALSE(AppToastController::instance().current());
}

TEST_F(StartupSequenceTest, AFailureBeforeTheRootViewStillLeavesAWindow)
{
    // The return type must be spelled out, since a body that only throws would be deduced as void.
    // This is no coroutine, so the exception leaves the call directly.
    dependencies.openPreferences = []() -> std::unique_ptr<PreferenceStore> {
        throw StateError("The preferences are gone.");
    };
    start();

    EXPECT_EQ(startup->app(), nullptr);
    ASSERT_NE(startup->window(), nullptr);
    EXPECT_TRUE(startup->window()->isVisible());
    // Without an app there is no home() to ask, so the error screen is looked for as the window's
    // own root view.
    auto* screen = qobject_cast<AppBootstrapErrorScreen*>(startup->window()->rootView());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->errorText(), "The preferences are gone.");
    EXPECT_EQ(entriesNamed("unhandled zone error").size(), 1u);
}

TEST_F(StartupSequenceTest, StoredAppearanceIsReadAndNothingStoredWritesNothing)
{
    {
        JsonFilePreferenceStore preferences(preferencesPath());
        preferences.setString("app.selectedTheme", "aurora");
        preferences.setString("app.selectedBackgroundImage", "none");
        // The colour is stored as a plain number: 255 is 0x0000FF, which comes back below as
        // 0xFF0000FF, the same blue made fully opaque.
        preferences.setString("workspace.statusColors", R"({"DONE":255})");
    }
    start();

    ApplicationScope& scope = startup->app()->scope();
    EXPECT_EQ(scope.theme().selectedThemeId(), AppThemeId::aurora);
    // The stored word "none" is read as no image at all, not as an image of that name.
    EXPECT_EQ(scope.wallpaper().selectedImageId(), std::nullopt);
    EXPECT_EQ(scope.statusColors().palette().accentHexOf("DONE"), 0xFF0000FFu);
    // OPEN is missing from the stored map and keeps its default, so a stored map overrides single
    // colours rather than replacing the palette.
    EXPECT_EQ(scope.statusColors().palette().accentHexOf("OPEN"), 0xFF2563EBu);
    EXPECT_EQ(startup->app()->shell().palette().color(QPalette::Highlight), QColor::fromRgba(0xFF56D6E3u));

    // A chosen theme blends in over a moment.
    scope.theme().selectTheme(AppThemeId::vibing);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return startup->app()->shell().palette().color(QPalette::Window) == QColor::fromRgba(0xFFF0F2F5u); },
        2000));
    EXPECT_EQ(storageResolutions, 1);
}

TEST_F(StartupSequenceTest, ReloadingLocalDataRebuildsTheStorageScopeOverTheSameRoot)
{
    start();
    // QPointer turns null when its object is deleted, so it can be checked after the reload, where
    // a plain pointer would dangle.
    QPointer<StorageScopedApp> first = settledStorageApp();
    ASSERT_FALSE(first.isNull());
    const AppDatabase* firstDatabase = &first->scope().database();

    startup->app()->shell().reloadLocalData();
    // Checked without a wait: the old scope must be gone when reloadLocalData() returns, not at
    // some later turn of the event loop.
    EXPECT_TRUE(first.isNull());
    StorageScopedApp* second = settledStorageApp();
    ASSERT_NE(second, nullptr);
    // One reload raises the generation to 1, and the scope and its view have to agree on it.
    EXPECT_EQ(second->scope().generation(), 1);
    EXPECT_EQ(second->localDataGeneration(), 1);
    EXPECT_EQ(second->scope().layout().appRootPath(), libraryPath());
    EXPECT_NE(&second->scope().database(), firstDatabase);
    // The reload reuses the root resolved at the start and does not ask the loader again.
    EXPECT_EQ(storageResolutions, 1);
}

} // namespace
} // namespace quillory
