#include "app/storage_account_services.h"
#include "app/storage_scope.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/services/account/auth_session_manager.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_conversation_operations.h"
#include "application/services/sync/disabled_foreground_auto_sync_dispatcher.h"
#include "application/services/sync/local_foreground_auto_sync_dispatcher.h"
#include "application/services/sync/sync_activity_controller.h"
#include "application/services/sync/sync_orchestrator.h"
#include "application/services/window_placement/app_presentation_mode_controller.h"
#include "application/services/window_placement/preference_window_placement_store.h"
#include "application/services/window_placement/window_mode_geometry_coordinator.h"
#include "application/workspace/sidebar/sidebar_task_list_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "core/id_generator.h"
#include "core/utils/app_logger.h"
#include "infrastructure/network/account/http_auth_api_client.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "presentation/workspace/guide/control_shortcuts_overlay_controller.h"
#include "support/fake_app_lifecycle_observer.h"
#include "support/fake_desktop_window_host.h"
#include "support/loopback_sync_server.h"
#include "support/manual_timer_factory.h"
#include "support/run_to_completion.h"
#include "support/sync_test_account.h"
#include "support/test_library_database.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using namespace std::chrono_literals;
using testing::runToCompletion;

// One installation of the program on its own library, with manual time, signed in to the loopback
// service's account; its workspace is the real one, with the build's dispatcher.
class Device {
public:
    Device(testing::LoopbackSyncServer& server, AppLogger& logger)
        : server_(server)
        , storage_(ids_, AppStorageLayout(library_.rootPath()), library_.database(), library_.clock(), timers_,
                   preferences_, logger)
    {
        storage_.accounts().replaceAddresses(SyncServerAddresses(
            SyncBuildSettings{.pushUrl = server.pushUrl().toString(), .pullUrl = server.pullUrl().toString()}));
    }
    ~Device() { close(); }

    // Signs in and makes the first run a sign-in makes, which binds the library to the account.
    void signIn()
    {
        const AuthRequestContext credentials = testing::SyncTestAccount::credentials(QString());
        runToCompletion(storage_.accounts().signIn(credentials.email, credentials.password));
        const SyncOrchestratorRunResult first =
            runToCompletion(storage_.syncOrchestrator().run({SyncOrchestratorTrigger::postAuth}));
        ASSERT_TRUE(first.disposition == SyncOrchestratorResultDisposition::noOp ||
                    first.disposition == SyncOrchestratorResultDisposition::pulledCloudLibrary)
            << static_cast<int>(first.disposition);
    }

    // With `pushAddress` false, as a build without sync addresses opens it.
    void open(bool pushAddress = true)
    {
        workspace_ = std::make_unique<WorkspaceScope>(
            storage_, WorkspaceScope::Options{.syncPushAddress = pushAddress ? server_.pushUrl().toString() : QString(),
                                              .lifecycle = &lifecycle});
        app_ = std::make_unique<WorkspaceScopedApp>(*workspace_, preferences_, presentationMode_, shortcutGuide_, 0);
        app_->resize(1280, 800);
        app_->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return workspace_->editor().isInitialized(); }, 10000));
        settle();
    }

    void close()
    {
        if (!workspace_) {
            return;
        }
        app_.reset();
        runToCompletion(workspace_->shutdown());
        workspace_.reset();
        settle();
    }

    // Every read, write, request and timer of no delay that the last step started has been handled.
    void settle()
    {
        for (int round = 0; round < 6; ++round) {
            library_.settle();
            QCoreApplication::processEvents();
            timers_.advance(0);
            ASSERT_TRUE(QTest::qWaitFor([this] { return !storage_.accounts().syncActivity().isSyncing(); }, 10000));
        }
    }
    void advance(qint64 ms)
    {
        for (qint64 step = 0; step < ms; step += 500) {
            timers_.advance(std::min<qint64>(500, ms - step));
            settle();
        }
    }

    // A new task, named at once, the way the sidebar's "New task" and a rename leave it.
    QString writeTask(const QString& title)
    {
        EditorConversationOperations& tasks = workspace_->editor().tasks();
        const QString id = runToCompletion(tasks.createConversationWithoutSelection(3));
        runToCompletion(tasks.renameConversation(ConversationId(id), title));
        settle();
        return id;
    }

    bool sidebarShows(const QString& title) const
    {
        const SidebarEntryListModel& model = app_->controller().taskList().model();
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.index(row).data().toString() == title) {
                return true;
            }
        }
        return false;
    }

    WorkspaceScope& workspace() { return *workspace_; }
    testing::FakeAppLifecycleObserver lifecycle;

private:
    testing::LoopbackSyncServer& server_;
    testing::TestLibraryDatabase library_;
    testing::ManualTimerFactory timers_{library_.clock()};
    QTemporaryDir preferencesDir_;
    JsonFilePreferenceStore preferences_{preferencesDir_.filePath(QStringLiteral("preferences.json"))};
    IdGenerator ids_;
    StorageScope storage_;
    WindowModeGeometryCoordinator windowPlacement_{
        std::make_unique<testing::FakeDesktopWindowHost>(QRectF(100, 100, 1280, 800), testing::singleFullHdWorkArea()),
        std::make_unique<PreferenceWindowPlacementStore>(preferences_), 250, timers_};
    AppPresentationModeController presentationMode_{windowPlacement_};
    ControlShortcutsOverlayController shortcutGuide_{library_.clock()};
    std::unique_ptr<WorkspaceScope> workspace_;
    std::unique_ptr<WorkspaceScopedApp> app_;
};

class AutomaticSyncTest : public ::testing::Test {
protected:
    AutomaticSyncTest()
    {
        QCoro::waitFor(logger_.initialize());
        HttpAuthApiClient accounts(http_, testing::SyncTestAccount::endpoints(server_), 10s);
        testing::SyncTestAccount::signUp(server_, accounts, QStringLiteral("registering-device"));
    }
    ~AutomaticSyncTest() override { QCoro::waitFor(logger_.close()); }

    int pushRequests() const
    {
        int count = 0;
        for (const auto& request : server_.http().requests()) {
            count += request.method == "POST" && request.path() == "/api/sync/push" ? 1 : 0;
        }
        return count;
    }

    testing::LoopbackSyncServer server_;
    QNetworkAccessManager http_;
    AppLogger logger_;
};

TEST_F(AutomaticSyncTest, OnlyABuildWithAPushAddressSyncsByItself)
{
    Device device(server_, logger_);
    device.open(false);
    EXPECT_TRUE(DisabledForegroundAutoSyncDispatcher::isDisabled(device.workspace().autoSyncDispatcher()));
    device.close();
    device.open();
    EXPECT_NE(dynamic_cast<LocalForegroundAutoSyncDispatcher*>(&device.workspace().autoSyncDispatcher()), nullptr);
}

// Two libraries of one account: a task written on the first reaches the service a few seconds
// later with no user action, and the second shows it in its sidebar after the pull it makes when
// it comes back to the foreground, without being reset.
TEST_F(AutomaticSyncTest, AnEditOnOneLibraryReachesTheOtherOnItsOwn)
{
    Device laptop(server_, logger_);
    Device desktop(server_, logger_);
    laptop.signIn();
    desktop.signIn();
    laptop.open();
    desktop.open();
    const int pushesBefore = pushRequests();

    laptop.writeTask(QStringLiteral("Written on the laptop"));
    laptop.advance(2500);
    EXPECT_EQ(pushRequests(), pushesBefore) << "the dispatcher waits 3 s after the last change";
    laptop.advance(1000);
    EXPECT_EQ(pushRequests(), pushesBefore + 1);

    EXPECT_FALSE(desktop.sidebarShows(QStringLiteral("Written on the laptop")));
    desktop.lifecycle.moveTo(AppLifecycleState::inactive);
    desktop.lifecycle.moveTo(AppLifecycleState::resumed);
    desktop.settle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.sidebarShows(QStringLiteral("Written on the laptop")); }, 10000));

    laptop.advance(60'000);
    EXPECT_EQ(pushRequests(), pushesBefore + 1) << "nothing was left to push";
}

// A service that turns every batch away as sent for another account: each run puts its claims
// back and fails, and the next run waits for the next edit.
TEST_F(AutomaticSyncTest, AServiceThatTurnsEveryPushAwayIsNotAskedAgainWithoutANewEdit)
{
    Device device(server_, logger_);
    device.signIn();
    device.open();
    server_.http().addFault({.method = "POST",
                             .path = "/api/sync/push",
                             .response = testing::LoopbackHttpServer::json(
                                 R"({"code":"auth_context_mismatch","message":"Not this account."})", 403),
                             .times = 1000});
    const int pushesBefore = pushRequests();

    // One run sends its batch twice: once more with a refreshed token after the first refusal.
    device.writeTask(QStringLiteral("Refused"));
    device.advance(60'000);
    EXPECT_EQ(pushRequests(), pushesBefore + 2);

    device.writeTask(QStringLiteral("Refused again"));
    device.advance(60'000);
    EXPECT_EQ(pushRequests(), pushesBefore + 4);
}

TEST_F(AutomaticSyncTest, OnceTheWorkspaceIsGoneNoTimerStartsARun)
{
    Device device(server_, logger_);
    device.signIn();
    device.open();
    device.writeTask(QStringLiteral("Written just before closing"));
    device.close();
    const std::size_t requestsAfterClosing = server_.http().requests().size();

    device.advance(60'000);
    EXPECT_EQ(server_.http().requests().size(), requestsAfterClosing);
}

} // namespace
} // namespace quillory
