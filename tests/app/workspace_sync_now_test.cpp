#include "app/accessible_tree.h"
#include "app/application_scope.h"
#include "app/recorded_toasts.h"
#include "app/running_app.h"
#include "app/storage_account_services.h"
#include "app/storage_scope.h"
#include "app/task_rows_writer.h"
#include "app/theme_arrival.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/services/account/auth_session_manager.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_context.h"
#include "application/services/editor/prompt_session.h"
#include "application/services/sync/library_operation_coordinator.h"
#include "application/services/theme/app_theme_controller.h"
#include "application/workspace/sidebar/sidebar_entry_list_model.h"
#include "application/workspace/sidebar/sidebar_task_list_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "core/utils/async_gate.h"
#include "infrastructure/network/account/http_auth_api_client.h"
#include "infrastructure/storage/app_storage_layout.h"
#include "presentation/account/forms/email_verification_form.h"
#include "presentation/account/forms/sync_account_auth_form.h"
#include "presentation/account/forms/sync_account_text_field.h"
#include "presentation/account/sync_account_screen.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/dialogs/app_dialog.h"
#include "presentation/dialogs/new_task_dialog.h"
#include "presentation/library_access/locked_library_screen.h"
#include "presentation/toast/app_toast_controller.h"
#include "presentation/workspace/composer/composer_text_editor.h"
#include "presentation/workspace/data/data_operation_progress_overlay.h"
#include "presentation/workspace/drawer/workspace_navigation_drawer.h"
#include "presentation/workspace/layout/workspace_main_layout.h"
#include "presentation/workspace/sidebar/sidebar_pull_to_sync.h"
#include "presentation/workspace/sidebar/sidebar_task_list_view.h"
#include "presentation/workspace/sidebar/workspace_sidebar.h"
#include "presentation/workspace/sync/manual_sync_outcome_message.h"
#include "presentation/workspace/sync/pending_sync_count_badge.h"
#include "presentation/workspace/sync/sync_banner_card.h"
#include "presentation/workspace/sync/sync_now_icon_button.h"
#include "presentation/workspace/sync/sync_repair_choice_button.h"
#include "presentation/workspace/sync/workspace_sync_banners.h"
#include "presentation/workspace/workspace_dialogs.h"
#include "presentation/workspace/workspace_overlay_host.h"
#include "presentation/workspace/workspace_screen.h"
#include "support/event_loop_click.h"
#include "support/kept_pictures.h"
#include "support/loopback_sync_server.h"
#include "support/run_to_completion.h"
#include "support/sync_account_page_user.h"
#include "support/sync_test_account.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::RunningApp;
using testing::runToCompletion;
using testing::SyncAccountPageUser::typeInto;

const QString kEmail = QStringLiteral("me@example.com");
const QString kSyncNowPassword = QStringLiteral("correct horse");

template <class T> T* waitForShown(const QString& key, QWidget* root = nullptr)
{
    T* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            const QList<QWidget*> roots = root != nullptr ? QList<QWidget*>{root} : QApplication::topLevelWidgets();
            for (QWidget* top : roots) {
                for (T* candidate : top->findChildren<T*>(key)) {
                    if (candidate->isVisible()) {
                        found = candidate;
                        return true;
                    }
                }
                auto* self = qobject_cast<T*>(top);
                if (self != nullptr && self->objectName() == key && self->isVisible()) {
                    found = self;
                    return true;
                }
            }
            return false;
        },
        10000);
    return found;
}

std::optional<AppToastEntry> toast()
{
    return AppToastController::instance().current();
}

// Grabs `target` in a light and a dark theme and keeps the pictures as `<name>-light.png` and
// `<name>-dark.png` when QUILLORY_SCREENSHOT_DIR is set; the two differ.
void grabInBothThemes(const RunningApp& app, QWidget* target, const QString& name)
{
    AppThemeController& themes = app.app->scope().theme();
    const AppThemeId initial = themes.selectedThemeId();
    std::vector<QImage> images;
    for (const AppThemeId theme : {AppThemeId::vibing, AppThemeId::neon}) {
        themes.selectTheme(theme);
        EXPECT_TRUE(testing::waitForThemeArrival(target));
        images.push_back(target->grab().toImage());
        EXPECT_TRUE(testing::keepReadmePicture(images.back(),
                                               name + (theme == AppThemeId::vibing ? "-light.png" : "-dark.png")));
    }
    EXPECT_NE(images[0], images[1]) << name.toStdString();
    themes.selectTheme(initial);
    QTest::qWait(300);
}

// The program against the loopback sync and account service, with one registered and verified
// account, driven through its window as a user would.
class WorkspaceSyncNowTest : public ::testing::Test {
protected:
    WorkspaceSyncNowTest() { registerVerified(kEmail, true); }

    // Registers and verifies the account, with the current legal documents accepted or not.
    void registerVerified(const QString& email, bool acceptLegal)
    {
        HttpAuthApiClient client(http_, testing::SyncTestAccount::endpoints(server_), std::chrono::milliseconds(5000));
        AuthRequestContext credentials = testing::SyncTestAccount::credentials(QStringLiteral("device-seed"));
        credentials.email = email;
        credentials.password = kSyncNowPassword;
        if (!acceptLegal) {
            credentials.legalAcceptance.reset();
        }
        runToCompletion(client.registerAccount(credentials));
        runToCompletion(client.confirmEmailVerification(server_.verificationCodeFor(email), email));
    }

    int requestsTo(const QByteArray& path) const
    {
        int count = 0;
        for (const auto& request : server_.http().requests()) {
            count += request.path() == path ? 1 : 0;
        }
        return count;
    }

    ~WorkspaceSyncNowTest() override
    {
        AppToastController::instance().clear();
        QTest::qWait(300);
    }

    std::unique_ptr<RunningApp> start()
    {
        auto app =
            std::make_unique<RunningApp>(std::function<void(const QString&)>{}, [this](QuilloryApp::Options& options) {
                options.syncBuildSettings =
                    SyncBuildSettings{.pushUrl = server_.pushUrl().toString(), .pullUrl = server_.pullUrl().toString()};
            });
        app->window->resize(1200, 800);
        return app;
    }

    static StorageScope& storage(const RunningApp& app) { return app.shownWorkspace()->workspace().storage(); }

    static void signIn(const RunningApp& app, const QString& email = kEmail)
    {
        runToCompletion(storage(app).accounts().signIn(email, kSyncNowPassword));
    }

    // A task made with "New task" and a prompt typed into its composer.
    static QString writeTask(const RunningApp& app, const QString& title, const QString& prompt)
    {
        WorkspaceScopedApp* workspace = app.shownWorkspace();
        WorkspaceDialogs& dialogs = workspace->screen().dialogs();
        QSignalSpy created(&dialogs, &WorkspaceDialogs::taskCreated);
        dialogs.startNewTaskDialog();
        auto* dialog = waitForShown<NewTaskDialog>(QString(), app.window.get());
        if (dialog == nullptr) {
            return {};
        }
        QTest::keyClicks(dialog->titleField(), title);
        QTest::keyClick(dialog->titleField(), Qt::Key_Return);
        if (!created.wait(10000)) {
            return {};
        }
        const QString id = created.front().front().toString();
        ConversationEditorService& editor = workspace->controller().editor();
        workspace->controller().openConversation(id);
        if (!QTest::qWaitFor(
                [&] { return editor.session().context() && editor.session().context()->conversationId == id; },
                10000)) {
            return {};
        }
        // The list's reveal of the new task selects it once more; typing waits for that to settle
        // and goes to the composer shown then.
        QTest::qWait(800);
        ComposerTextEditor* composer = nullptr;
        const bool typed = QTest::qWaitFor(
            [&] {
                composer = waitForShown<ComposerTextEditor>(QStringLiteral("composerTextEditor"), app.window.get());
                if (composer == nullptr) {
                    return false;
                }
                if (composer->toPlainText().isEmpty()) {
                    composer->setFocus();
                    QTest::keyClicks(composer, prompt);
                }
                return QTest::qWaitFor([&] { return composer->toPlainText() == prompt; }, 500);
            },
            10000);
        if (!typed) {
            return {};
        }
        // Saved, and recorded for sync at the checkpoint after the autosave.
        (void)QTest::qWaitFor([&] { return app.storedText(editor.session().context()->dialogId) == prompt; }, 5000);
        runToCompletion(editor.waitForBackgroundWork());
        return id;
    }

    // Opens the drawer and answers the text of its pending badge as it stands whenever asked (the
    // drawer builds its tiles anew at every change), and whether it is highlighted.
    static std::function<std::pair<QString, bool>()> openDrawerBadge(const RunningApp& app)
    {
        app.shownWorkspace()->screen().overlays().openNavigationDrawer();
        QWidget* window = app.window.get();
        return [window] {
            for (auto* badge :
                 window->findChildren<PendingSyncCountBadge*>(QStringLiteral("drawerSyncNowPendingCountBadge"))) {
                if (badge->isVisible()) {
                    return std::pair{badge->text(), badge->isHighlighted()};
                }
            }
            return std::pair{QString(), false};
        };
    }

    // Signs in, syncs a first task and writes a second, then opens the drawer and waits for its
    // badge to count what the second task left to send; `badge` answers as openDrawerBadge's does.
    static void openDrawerWithChangesWaiting(const RunningApp& app, std::function<std::pair<QString, bool>()>& badge)
    {
        signIn(app);
        ASSERT_FALSE(writeTask(app, QStringLiteral("Plan the release"), QStringLiteral("Ship it")).isEmpty());
        ASSERT_NO_FATAL_FAILURE(pressSyncNow(app));
        ASSERT_TRUE(QTest::qWaitFor([&] { return toast().has_value(); }, 20000));
        EXPECT_EQ(toast()->message, "Logged in and synced your local library.");
        AppToastController::instance().clear();
        ASSERT_FALSE(writeTask(app, QStringLiteral("Write the notes"), QStringLiteral("Draft")).isEmpty());
        badge = openDrawerBadge(app);
        ASSERT_TRUE(QTest::qWaitFor([&] { return badge().first.toInt() >= 1; }, 10000));
        // The task's create is recorded at once, its prompt's at the sync checkpoint after the autosave.
        (void)QTest::qWaitFor([&] { return badge().first.toInt() >= 2; }, 4000);
    }

    // Presses the sidebar's "Sync now" as a user does, once it can be pressed.
    static void pressSyncNow(const RunningApp& app)
    {
        auto* button =
            waitForShown<SyncNowIconButton>(QStringLiteral("workspaceSidebarSyncNowButton"), app.window.get());
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([button] { return button->isEnabled(); }, 10000));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Opens the account page the way a user does: the drawer's "Sync account" tile.
    static SyncAccountScreen* openAccountPage(const RunningApp& app)
    {
        app.shownWorkspace()->screen().overlays().openNavigationDrawer();
        auto* tile = waitForShown<QWidget>(QStringLiteral("drawerSyncAccountTile"), app.window.get());
        if (tile == nullptr) {
            return nullptr;
        }
        QTest::mouseClick(tile, Qt::LeftButton);
        return waitForShown<SyncAccountScreen>(QStringLiteral("syncAccountScreen"), app.window.get());
    }

    QNetworkAccessManager http_;
    testing::LoopbackSyncServer server_;
};

// Sync now from the sidebar: the first run makes this library the account's cloud library; after
// that the drawer's badge counts what waits, the button turns while the next run waits in the
// library's queue and runs, and the toast says what went up; afterwards nothing waits.
TEST_F(WorkspaceSyncNowTest, TheBadgeCountsTheButtonTurnsAndTheToastTellsWhatSynced)
{
    std::unique_ptr<RunningApp> app = start();
    ASSERT_NE(app->shownWorkspace(), nullptr);
    std::function<std::pair<QString, bool>()> badge;
    ASSERT_NO_FATAL_FAILURE(openDrawerWithChangesWaiting(*app, badge));
    EXPECT_TRUE(badge().second);
    const int waiting = badge().first.toInt();
    app->shownWorkspace()->screen().overlays().drawer().close();

    auto* button = waitForShown<SyncNowIconButton>(QStringLiteral("workspaceSidebarSyncNowButton"), app->window.get());
    ASSERT_NE(button, nullptr);
    // The screen reader finds the button by its name.
    testing::AccessibleTree tree(app->window.get());
    QAccessibleInterface* named = tree.find(QAccessible::Button, QStringLiteral("Sync now"));
    ASSERT_NE(named, nullptr);

    // The run waits behind another library operation, and counts as sync meanwhile.
    const std::shared_ptr<AsyncGate> release = AsyncGate::create();
    QCoro::Task<> holding = storage(*app).libraryOperations().enqueue(
        [release](LibraryOperationContext) -> QCoro::Task<> { co_await release->wait(); });
    // Pressed as a screen reader presses it.
    testing::AccessibleTree::press(named);
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isTurning(); }, 10000));
    EXPECT_EQ(button->accessibleName(), "Sync in progress");
    release->open();
    runToCompletion(std::move(holding));

    ASSERT_TRUE(QTest::qWaitFor([&] { return toast().has_value(); }, 20000));
    // The automatic sync may have taken some of the changes up first, in a run of its own; the
    // toast tells what this run took, and is a success only when it took something.
    QStringList told;
    for (int taken = 0; taken <= waiting; ++taken) {
        told << ManualSyncOutcomeMessage::clean(taken, 0);
    }
    EXPECT_TRUE(told.contains(toast()->message)) << toast()->message.toStdString();
    EXPECT_EQ(toast()->tone, toast()->message == "You're up to date." ? AppToastTone::info : AppToastTone::success);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !button->isTurning(); }, 10000));
    EXPECT_EQ(button->rotation(), 0.0);

    badge = openDrawerBadge(*app);
    ASSERT_TRUE(QTest::qWaitFor([&] { return badge().first == "0"; }, 10000));
    EXPECT_FALSE(badge().second);
    // The drawer's tile is named for a screen reader and the badge says what it counts.
    testing::AccessibleTree drawerTree(app->window.get());
    EXPECT_NE(drawerTree.find(QAccessible::Button, QStringLiteral("Sync now")), nullptr);
    EXPECT_NE(drawerTree.findShowing([](QAccessibleInterface* iface) {
        return iface->text(QAccessible::Name) == "0 changes waiting to sync";
    }),
              nullptr);
}

// A second device with a library of its own meets the account's cloud library: Sync now asks which
// one wins; leaving the dialog keeps sync paused under a banner; from the banner, replacing this
// device from the cloud writes a safety backup first and then shows the cloud's tasks.
TEST_F(WorkspaceSyncNowTest, ReplacingThisDeviceFromTheCloudKeepsASafetyBackupAndShowsTheCloudsLibrary)
{
    {
        std::unique_ptr<RunningApp> first = start();
        ASSERT_NE(first->shownWorkspace(), nullptr);
        signIn(*first);
        ASSERT_FALSE(writeTask(*first, QStringLiteral("Written on the laptop"), QStringLiteral("Hello")).isEmpty());
        ASSERT_NO_FATAL_FAILURE(pressSyncNow(*first));
        ASSERT_TRUE(QTest::qWaitFor([&] { return toast().has_value(); }, 20000));
        EXPECT_EQ(toast()->message, "Logged in and synced your local library.");
        AppToastController::instance().clear();
    }

    std::unique_ptr<RunningApp> second = start();
    WorkspaceScopedApp* before = second->shownWorkspace();
    ASSERT_NE(before, nullptr);
    const QPointer<WorkspaceScopedApp> shownBefore(before);
    const QString local = writeTask(*second, QStringLiteral("Only on this desktop"), QStringLiteral("Mine"));
    ASSERT_FALSE(local.isEmpty());
    signIn(*second);

    ASSERT_NO_FATAL_FAILURE(pressSyncNow(*second));
    auto* dialog = waitForShown<AppDialog>(QStringLiteral("syncRepairDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), "Sync needs your choice");
    auto* facts = dialog->findChild<QWidget*>(QStringLiteral("syncRepairDialogContext"));
    ASSERT_NE(facts, nullptr);
    QStringList lines;
    for (QLabel* line : facts->findChildren<QLabel*>()) {
        lines << line->text();
    }
    EXPECT_TRUE(lines.contains("Account: " + kEmail)) << lines.join(" | ").toStdString();
    grabInBothThemes(*second, dialog, QStringLiteral("sync-resolution-dialog"));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("syncRepairCancelButton")), Qt::LeftButton);

    auto* banner = waitForShown<SyncBannerCard>(QStringLiteral("syncPausedResolutionBanner"), second->window.get());
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->text(), "Sync is paused: choose a sync source.");
    grabInBothThemes(*second, second->window.get(), QStringLiteral("sync-paused-banner"));
    QTest::mouseClick(banner->button(), Qt::LeftButton);
    dialog = waitForShown<AppDialog>(QStringLiteral("syncRepairDialog"));
    ASSERT_NE(dialog, nullptr);
    auto* replace = dialog->findChild<SyncRepairChoiceButton*>(QStringLiteral("syncRepairReplaceFromCloudButton"));
    ASSERT_NE(replace, nullptr);
    const QString backups = storage(*second).layout().safetyBackupsDirectoryPath();
    QTest::mouseClick(replace, Qt::LeftButton);

    ASSERT_TRUE(QTest::qWaitFor([&] { return toast() && toast()->tone == AppToastTone::success; }, 30000));
    EXPECT_EQ(toast()->message, "Replaced this library from cloud.");
    EXPECT_FALSE(QDir(backups).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
        << backups.toStdString();

    // The library is built anew on the downloaded one. Without a keyring on this machine the
    // session is not kept, so the library, now bound to the account, asks for the sign-in first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownBefore.isNull(); }, 20000));
    auto* locked = waitForShown<LockedLibraryScreen>(QStringLiteral("libraryAccessLockedScreen"), second->window.get());
    if (locked != nullptr) {
        QTest::mouseClick(locked->findChild<QPushButton*>(QStringLiteral("libraryAccessSignInButton")), Qt::LeftButton);
        auto* page = waitForShown<SyncAccountScreen>(QStringLiteral("syncAccountScreen"), second->window.get());
        ASSERT_NE(page, nullptr);
        testing::SyncAccountPageUser::signIn(*page, kEmail, kSyncNowPassword);
    }
    WorkspaceScopedApp* after = second->shownWorkspace();
    ASSERT_NE(after, nullptr);
    SidebarEntryListModel& model = after->controller().taskList().model();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (int row = 0; row < model.rowCount(); ++row) {
                if (model.index(row).data().toString() == "Written on the laptop") {
                    return true;
                }
            }
            return false;
        },
        20000));
    EXPECT_LT(model.rowOfConversation(local), 0) << "the local library gave way to the cloud's";
    EXPECT_EQ(after->screen().overlays().syncBanners()->shown(), nullptr) << "sync is no longer paused";
}

// A library whose generation the server has moved past pauses its automatic sync; resolving it
// from the banner with "Use this device as cloud" uploads this library as the account's new cloud
// library and says so.
TEST_F(WorkspaceSyncNowTest, InRecoveryUsingThisDeviceAsCloudUploadsItsLibraryAgain)
{
    std::unique_ptr<RunningApp> app = start();
    WorkspaceScopedApp* workspace = app->shownWorkspace();
    ASSERT_NE(workspace, nullptr);
    signIn(*app);
    ASSERT_FALSE(writeTask(*app, QStringLiteral("Kept on this device"), QStringLiteral("Mine")).isEmpty());
    ASSERT_NO_FATAL_FAILURE(pressSyncNow(*app));
    ASSERT_TRUE(QTest::qWaitFor([&] { return toast().has_value(); }, 20000));
    ASSERT_EQ(toast()->message, "Logged in and synced your local library.");
    AppToastController::instance().clear();
    const QString accountId = server_.accounts().accountByEmail(kEmail)->accountId;
    const QString firstGeneration = server_.library(accountId)->active().id;
    const auto cloudTasks = [&] {
        return testing::LoopbackSyncLibrary::visibleCounts(server_.library(accountId)->active())["conversations"]
            .get<int>();
    };
    const int syncedTasks = cloudTasks();

    // The library still names a generation the server has left behind: the automatic sync after
    // the next edit pauses and asks for a decision.
    testing::TaskRowsWriter(*workspace)
        .sql(QStringLiteral("UPDATE sync_state SET sync_generation_id = 'gen-left-behind'"));
    ASSERT_FALSE(writeTask(*app, QStringLiteral("Written since"), QStringLiteral("Also mine")).isEmpty());
    auto* banner = waitForShown<SyncBannerCard>(QStringLiteral("syncPausedResolutionBanner"), app->window.get());
    ASSERT_NE(banner, nullptr);
    QTest::mouseClick(banner->button(), Qt::LeftButton);
    auto* dialog = waitForShown<AppDialog>(QStringLiteral("syncRepairDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), "Sync needs recovery");
    testing::clickFromEventLoop(
        dialog->findChild<SyncRepairChoiceButton*>(QStringLiteral("syncRepairUseLocalAsCloudButton")));

    ASSERT_TRUE(QTest::qWaitFor([&] { return toast() && toast()->tone != AppToastTone::info; }, 30000));
    EXPECT_EQ(toast()->message, "Cloud data was replaced with this local library.");
    EXPECT_EQ(toast()->tone, AppToastTone::success);
    EXPECT_NE(server_.library(accountId)->active().id, firstGeneration) << "a new cloud generation";
    EXPECT_EQ(cloudTasks(), syncedTasks + 1) << "the cloud holds this library as it is now";
    EXPECT_TRUE(QTest::qWaitFor([&] { return workspace->screen().overlays().syncBanners()->shown() == nullptr; }, 5000))
        << "sync is no longer paused";
}

// The legal gate runs before the sync: a refusal is one error toast and nothing reaches the sync
// service; an acceptance this device holds is sent first, and the sync then runs.
TEST_F(WorkspaceSyncNowTest, TheLegalGateRefusesWithOneToastOrSendsTheAcceptanceAndSyncs)
{
    registerVerified(QStringLiteral("late@example.com"), false);
    std::unique_ptr<RunningApp> app = start();
    ASSERT_NE(app->shownWorkspace(), nullptr);
    signIn(*app, QStringLiteral("late@example.com"));
    const struct {
        const char* name;
        int statusFault;
        const char* toast;
    } refusals[] = {
        {"server down", 503, "Our server is unavailable right now. Please try again in a few minutes."},
        {"refused otherwise", 429, "Account actions are unavailable right now. Check your connection and try again."},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        AppToastController::instance().clear();
        server_.http().clearRequests();
        server_.http().addFault(
            {.method = "GET",
             .path = "/api/legal/status",
             .response = testing::LoopbackHttpServer::json(R"({"code":"unavailable"})", c.statusFault)});
        ASSERT_NO_FATAL_FAILURE(pressSyncNow(*app));
        ASSERT_TRUE(QTest::qWaitFor([&] { return toast().has_value(); }, 10000));
        EXPECT_EQ(toast()->message, c.toast);
        EXPECT_EQ(toast()->tone, AppToastTone::error);
        EXPECT_EQ(requestsTo("/api/sync/state"), 0) << "no sync was attempted";
    }

    // The documents are asked for; leaving their page refuses the sync.
    AppToastController::instance().clear();
    server_.http().clearRequests();
    ASSERT_NO_FATAL_FAILURE(pressSyncNow(*app));
    auto* page = waitForShown<QWidget>(QStringLiteral("legalDocumentsScreen"), app->window.get());
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("legalDocumentsCloseButton")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return toast().has_value(); }, 10000));
    EXPECT_EQ(toast()->message, "Legal terms must be accepted before syncing.");
    EXPECT_EQ(toast()->tone, AppToastTone::error);
    EXPECT_EQ(requestsTo("/api/sync/state"), 0);

    // Accepting them there sends the acceptance, and the sync runs; the next Sync now does not ask
    // again.
    AppToastController::instance().clear();
    ASSERT_NO_FATAL_FAILURE(pressSyncNow(*app));
    ASSERT_TRUE(testing::SyncAccountPageUser::acceptLegalTerms(*app->window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return toast().has_value(); }, 20000));
    EXPECT_EQ(toast()->message, "You're up to date.");
    EXPECT_EQ(requestsTo("/api/legal/acceptance"), 1);
    EXPECT_GE(requestsTo("/api/sync/state"), 1);
    AppToastController::instance().clear();
    ASSERT_NO_FATAL_FAILURE(pressSyncNow(*app));
    ASSERT_TRUE(QTest::qWaitFor([&] { return toast().has_value(); }, 20000));
    EXPECT_EQ(toast()->message, "You're up to date.");
    EXPECT_EQ(app->window->findChild<QWidget*>(QStringLiteral("legalDocumentsScreen")), nullptr);
    EXPECT_EQ(requestsTo("/api/legal/acceptance"), 1);
}

// The whole way of a new user, on the window: register on the account page, verify the e-mail,
// sign in, write a prompt, Sync now, sign out; a second library signed in to the same account
// shows the prompt after its own sync.
TEST_F(WorkspaceSyncNowTest, ANewAccountsPromptReachesASecondLibrary)
{
    const QString email = QStringLiteral("new@example.org");
    const QString title = QStringLiteral("Plan the launch");
    const QString prompt = QStringLiteral("List what must ship first");
    QString taskId;
    QString dialogId;
    {
        std::unique_ptr<RunningApp> first = start();
        ASSERT_NE(first->shownWorkspace(), nullptr);
        testing::RecordedToasts toasts;
        QPointer<SyncAccountScreen> page = openAccountPage(*first);
        ASSERT_NE(page, nullptr);
        SyncAccountAuthForm& form = page->authForm();
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("syncAccountModeRegister")), Qt::LeftButton);
        typeInto(form.emailField(), email);
        typeInto(form.passwordField(), kSyncNowPassword);
        QTest::mouseClick(form.submitButton(), Qt::LeftButton);
        ASSERT_TRUE(testing::SyncAccountPageUser::acceptLegalTerms(*first->window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return toasts.contains("Verification code sent."); }, 10000))
            << toasts.messages().join(" | ").toStdString();

        EmailVerificationForm& verification = page->verificationForm();
        typeInto(verification.codeField(), server_.verificationCodeFor(email));
        QTest::mouseClick(verification.verifyButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return toasts.contains("Email verified. Log in to continue."); }, 10000))
            << toasts.messages().join(" | ").toStdString();
        typeInto(form.passwordField(), kSyncNowPassword);
        QTest::mouseClick(form.submitButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->panel() == SyncAccountScreen::Panel::sessionActions; }, 10000));
        // Signing in syncs the library once, which makes it the account's cloud library.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return toasts.contains("Synced your local library.") || toasts.contains("Sync complete."); }, 20000))
            << toasts.messages().join(" | ").toStdString();
        QTest::keyClick(page, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 3000));

        taskId = writeTask(*first, title, prompt);
        ASSERT_FALSE(taskId.isEmpty());
        dialogId = first->shownWorkspace()->controller().editor().session().context()->dialogId;
        // The task's create is recorded at once, its prompt's at the sync checkpoint after the
        // autosave: the drawer's badge counts both before the user syncs, unless the automatic
        // sync has taken them up already.
        const auto pushedPrompt = [&] {
            for (const auto& request : server_.http().requests()) {
                if (request.path() == "/api/sync/push" && request.body.contains(prompt.toUtf8())) {
                    return true;
                }
            }
            return false;
        };
        auto badge = openDrawerBadge(*first);
        ASSERT_TRUE(QTest::qWaitFor([&] { return badge().first.toInt() >= 2 || pushedPrompt(); }, 10000))
            << badge().first.toStdString();
        first->shownWorkspace()->screen().overlays().drawer().close();
        auto* button =
            waitForShown<SyncNowIconButton>(QStringLiteral("workspaceSidebarSyncNowButton"), first->window.get());
        ASSERT_NE(button, nullptr);
        const qsizetype toastsBefore = toasts.messages().size();
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return toasts.messages().size() > toastsBefore; }, 20000));
        const QString told = toasts.messages().back();
        EXPECT_TRUE(told == "You're up to date." || told == ManualSyncOutcomeMessage::clean(1, 0) ||
                    told == ManualSyncOutcomeMessage::clean(2, 0))
            << toasts.messages().join(" | ").toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !button->isTurning(); }, 10000));
        EXPECT_TRUE(pushedPrompt());
        badge = openDrawerBadge(*first);
        ASSERT_TRUE(QTest::qWaitFor([&] { return badge().first == "0"; }, 10000));
        first->shownWorkspace()->screen().overlays().drawer().close();

        page = openAccountPage(*first);
        ASSERT_NE(page, nullptr);
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("syncAccountLogoutButton")), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return toasts.contains("Logged out."); }, 10000));
    }

    // The second library signs in on its own account page, syncs with "Sync now" and opens the
    // task from its list.
    std::unique_ptr<RunningApp> second = start();
    ASSERT_NE(second->shownWorkspace(), nullptr);
    testing::RecordedToasts secondToasts;
    QPointer<SyncAccountScreen> secondPage = openAccountPage(*second);
    ASSERT_NE(secondPage, nullptr);
    testing::SyncAccountPageUser::signIn(*secondPage, email, kSyncNowPassword);
    ASSERT_TRUE(QTest::qWaitFor([&] { return secondPage->panel() == SyncAccountScreen::Panel::sessionActions; }, 10000))
        << secondToasts.messages().join(" | ").toStdString();
    QTest::keyClick(secondPage, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return secondPage.isNull(); }, 3000));
    const qsizetype secondToastsBefore = secondToasts.messages().size();
    ASSERT_NO_FATAL_FAILURE(pressSyncNow(*second));
    ASSERT_TRUE(QTest::qWaitFor([&] { return secondToasts.messages().size() > secondToastsBefore; }, 20000));
    WorkspaceScopedApp* workspace = second->shownWorkspace();
    ASSERT_NE(workspace, nullptr);
    const SidebarEntryListModel& model = workspace->controller().taskList().model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowOfConversation(taskId) >= 0; }, 20000))
        << secondToasts.messages().join(" | ").toStdString();
    EXPECT_EQ(second->storedText(dialogId), prompt);
    ConversationEditorService& editor = workspace->controller().editor();
    SidebarTaskListView* list = workspace->findChild<WorkspaceSidebar*>(QStringLiteral("sidebar-pane"))->listView();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(model.index(model.rowOfConversation(taskId))).center());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return editor.session().context() && editor.session().context()->conversationId == taskId; }, 10000));
    auto* composer = waitForShown<ComposerTextEditor>(QStringLiteral("composerTextEditor"), second->window.get());
    ASSERT_NE(composer, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return composer->toPlainText() == prompt; }, 10000))
        << composer->toPlainText().toStdString();
}

// Pull-to-sync: in the narrow layout dragging the task list down past its top starts one manual
// sync, however far the drag goes; the wide layout keeps the drag for the list and syncs nothing.
// The drawer's sync tiles as the README shows them, the badge counting what waits to be sent.
// scripts/screenshots.sh sets QUILLORY_SCREENSHOT_DIR to keep the pictures.
TEST_F(WorkspaceSyncNowTest, GrabsTheDrawersSyncTilesInALightAndADarkTheme)
{
    std::unique_ptr<RunningApp> app = start();
    ASSERT_NE(app->shownWorkspace(), nullptr);
    std::function<std::pair<QString, bool>()> badge;
    ASSERT_NO_FATAL_FAILURE(openDrawerWithChangesWaiting(*app, badge));
    grabInBothThemes(*app, app->window.get(), QStringLiteral("drawer-sync-now"));
    // The drawer takes the theme back after the grabs; the badge is read once it has.
    EXPECT_TRUE(QTest::qWaitFor([&] { return badge().first.toInt() >= 1; }, 5000))
        << "the badge outlives the change of theme: " << badge().first.toStdString();
}

TEST_F(WorkspaceSyncNowTest, PullingTheNarrowTaskListDownSyncsOnce)
{
    std::unique_ptr<RunningApp> app = start();
    ASSERT_NE(app->shownWorkspace(), nullptr);
    signIn(*app);
    ASSERT_FALSE(writeTask(*app, QStringLiteral("Plan the release"), QStringLiteral("Ship it")).isEmpty());
    WorkspaceScreen& screen = app->shownWorkspace()->screen();
    auto* sidebar = screen.findChild<WorkspaceSidebar*>(QStringLiteral("sidebar-pane"));
    ASSERT_NE(sidebar, nullptr);
    QWidget* viewport = sidebar->listView()->viewport();
    QSignalSpy pulls(sidebar, &WorkspaceSidebar::syncRequested);

    // A drag from the empty room under the one task down by twice the threshold.
    const auto pull = [&] {
        const QPoint from(viewport->width() / 2, viewport->height() - 160);
        const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        bool shown = false;
        for (int step = 1; step <= 8; ++step) {
            send(QEvent::MouseMove, from + QPoint(0, step * SidebarPullToSync::kThreshold / 4), Qt::LeftButton);
            shown = shown || sidebar->pullToSync()->isIndicatorShown();
        }
        send(QEvent::MouseButtonRelease, from + QPoint(0, 2 * SidebarPullToSync::kThreshold), Qt::NoButton);
        return shown;
    };

    struct Case {
        int width;
        int syncs;
    };
    for (const Case c : {Case{1200, 0}, Case{700, 1}}) {
        SCOPED_TRACE(c.width);
        pulls.clear();
        AppToastController::instance().clear();
        app->window->resize(c.width, 800);
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen.mainLayout()->width() == c.width; }, 2000));
        screen.controller().setMobileShowsWorkspace(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return viewport->isVisible(); }, 2000));
        // A screen reader reaches the same sync as an action of the list, only where pulling does.
        QAccessibleActionInterface* listActions =
            QAccessible::queryAccessibleInterface(sidebar->listView())->actionInterface();
        ASSERT_NE(listActions, nullptr);
        EXPECT_EQ(listActions->actionNames().contains(QStringLiteral("Sync now")), c.syncs == 1);

        EXPECT_EQ(pull(), c.syncs == 1);
        EXPECT_FALSE(sidebar->pullToSync()->isIndicatorShown()) << "the indicator goes with the finger";
        EXPECT_EQ(pulls.count(), c.syncs);
        if (c.syncs == 0) {
            QTest::qWait(300);
            EXPECT_FALSE(toast().has_value());
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return toast().has_value(); }, 20000));
        EXPECT_EQ(toast()->message, "Logged in and synced your local library.");

        AppToastController::instance().clear();
        listActions->doAction(QStringLiteral("Sync now"));
        EXPECT_EQ(pulls.count(), 2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return toast().has_value(); }, 20000));
    }
}

} // namespace
} // namespace quillory
