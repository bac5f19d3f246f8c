#include "app/library_access_gate.h"

#include "app/application_scope.h"
#include "app/storage_account_services.h"
#include "app/storage_scope.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/services/account/auth_session_manager.h"
#include "application/services/library_access/library_access_source.h"
#include "application/services/library_access/locked_library_controller.h"
#include "application/services/library_wipe/local_whole_database_wipe_service.h"
#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "presentation/account/account_deletion_request.h"
#include "presentation/account/show_sync_account_screen.h"
#include "presentation/account/sync_account_screen.h"
#include "presentation/app_shell/app_bootstrap_error_screen.h"
#include "presentation/app_shell/app_loading_screen.h"
#include "presentation/legal/cloud_action_legal_gate.h"
#include "presentation/legal/widget_legal_acceptance_screen.h"
#include "presentation/library_access/locked_library_screen.h"
#include "presentation/workspace/workspace_overlay_host.h"
#include "presentation/workspace/workspace_screen.h"

#include <QStackedLayout>

#include <qcoro/qcorotask.h>

namespace quillory {

LibraryAccessGate::LibraryAccessGate(ApplicationScope& application, StorageScope& storage, int localDataGeneration,
                                     std::function<void()> onReloadLocalData, QWidget* parent)
    : QWidget(parent)
    , application_(application)
    , storage_(storage)
    , localDataGeneration_(localDataGeneration)
    , onReloadLocalData_(std::move(onReloadLocalData))
    , stack_(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("libraryAccessGate"));
    connect(&storage_.accounts().libraryAccess(), &LibraryAccessSource::changed, this, &LibraryAccessGate::follow,
            Qt::QueuedConnection);
    follow();
}

LibraryAccessGate::~LibraryAccessGate()
{
    // The views go before the services they use, once the work they started has ended, and the
    // editor writes what it holds before the workspace goes.
    finishWorkspaceWork();
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    lockedController_.reset();
    shutDownWorkspace();
}

QWidget* LibraryAccessGate::currentScreen() const
{
    return stack_->currentWidget();
}

void LibraryAccessGate::follow()
{
    // Closing the workspace lets its work drain in an event loop of its own, where the next change
    // of the access may arrive: it is followed once this one has been, against the access as it is
    // then, so the gate never ends up showing nothing.
    if (following_) {
        followAgain_ = true;
        return;
    }
    following_ = true;
    do {
        followAgain_ = false;
        followOnce();
    } while (followAgain_);
    following_ = false;
}

void LibraryAccessGate::followOnce()
{
    const LibraryAccessState state = storage_.accounts().libraryAccess().state();
    if (state.opensWorkspace()) {
        openWorkspace();
        return;
    }
    closeWorkspace();
    switch (state.status) {
    case LibraryAccessStatus::loading:
        if (showing_ != Showing::loading) {
            show(new AppLoadingScreen, Showing::loading);
        }
        break;
    case LibraryAccessStatus::unavailable:
        show(new AppBootstrapErrorScreen(state.error), Showing::error);
        break;
    case LibraryAccessStatus::lockedSignedOut: {
        if (showing_ == Showing::locked) {
            break;
        }
        StorageScope& storage = storage_;
        lockedController_ = std::make_unique<LockedLibraryController>(
            storage.accounts().libraryAccess(),
            [&storage]() -> QCoro::Task<> {
                QCoro::Task<> wiping = storage.accounts().wholeLibraryWipe().wipe(true);
                co_await std::move(wiping);
            },
            application_.logger());
        auto* screen = new LockedLibraryScreen(*lockedController_);
        // Once signed in, the access follows the session by itself and the gate replaces the screen.
        connect(screen, &LockedLibraryScreen::signInRequested, this,
                [this] { openSyncAccount(SyncAccountInitialMode::login); });
        show(screen, Showing::locked);
        break;
    }
    default:
        break;
    }
}

void LibraryAccessGate::openSyncAccount(SyncAccountInitialMode mode)
{
    StorageAccountServices& accounts = storage_.accounts();
    // The page lies on the gate, so it goes before the storage scope's services; its flows are
    // counted with the scope's work until they end.
    showSyncAccountScreen(*this,
                          SyncAccountServices{
                              .sessions = accounts.sessions(),
                              .binding = accounts.binding(),
                              .libraryAccess = &accounts.libraryAccess(),
                              .deviceIds = accounts.deviceIds(),
                              .orchestrator = accounts.syncOrchestrator(),
                              .resolution = &storage_.syncResolution(),
                              .legalAcceptance = accounts.localLegalAcceptance(),
                              .logger = application_.logger(),
                              .clock = storage_.clock(),
                              .timers = storage_.timers(),
                              .holdWork = [&accounts] { return accounts.holdWork(); },
                          },
                          mode);
}

QCoro::Task<> LibraryAccessGate::requestAccountDeletion(QWidget* screen, std::function<QCoro::Task<>()> backupData)
{
    StorageAccountServices& accounts = storage_.accounts();
    const std::shared_ptr<void> hold = accounts.holdWork();
    // The same legal check as every other cloud action the user starts, the documents asked for
    // over the screen's window.
    WidgetLegalAcceptanceScreen acceptance(screen);
    CloudActionLegalGate legal({
        .access = &accounts.legalCloudAccess(),
        .sessions = &accounts.sessions(),
        .localAcceptance = &accounts.localLegalAcceptance(),
        .acceptanceScreen = &acceptance,
    });
    AccountDeletionRequest request({
        .sessions = accounts.sessions(),
        .libraryAccess = &accounts.libraryAccess(),
        .logger = application_.logger(),
        .ensureLegalAccess = [&legal](QString blockedMessage, QWidget* view) -> QCoro::Task<bool> {
            return legal.ensure(std::move(blockedMessage), view);
        },
        .backupData = std::move(backupData),
    });
    QCoro::Task<> running = request.run(screen);
    co_await std::move(running);
}

void LibraryAccessGate::openWorkspace()
{
    if (showing_ == Showing::workspace) {
        return;
    }
    WorkspaceScope::Options options;
    try {
        // A build setting that is not a valid address is a fault of the build: nothing opens.
        const auto pushAddress = storage_.accounts().addresses().syncPushUri();
        options.syncPushAddress = pushAddress ? pushAddress->toString() : QString();
    } catch (...) {
        const QString error = exceptionText(std::current_exception());
        application_.logger().error(QStringLiteral("sync build setting is invalid"), QStringLiteral("sync"),
                                    LogDetails::object(), error);
        show(new AppBootstrapErrorScreen(error), Showing::error);
        return;
    }
    workspace_ = std::make_unique<WorkspaceScope>(storage_, options);
    auto* workspaceApp =
        new WorkspaceScopedApp(*workspace_, application_.preferences(), application_.presentationMode(),
                               application_.shortcutGuideGesture(), localDataGeneration_, nullptr, onReloadLocalData_);
    workspaceApp->screen().overlays().attachAppearance(application_.theme(), application_.wallpaper());
    workspaceApp->screen().overlays().attachAccount({
        .openSyncAccount = [this](SyncAccountInitialMode mode) { openSyncAccount(mode); },
        .requestAccountDeletion =
            [this](QWidget* screen, std::function<QCoro::Task<>()> backupData) {
                return requestAccountDeletion(screen, std::move(backupData));
            },
    });
    show(workspaceApp, Showing::workspace);
}

void LibraryAccessGate::closeWorkspace()
{
    if (!workspace_) {
        return;
    }
    finishWorkspaceWork();
    show(nullptr, Showing::nothing);
    shutDownWorkspace();
    workspace_.reset();
}

void LibraryAccessGate::finishWorkspaceWork()
{
    if (!workspace_ || showing_ != Showing::workspace || workspace_->work().runningCount() == 0) {
        return;
    }
    QWidget* screen = stack_->currentWidget();
    if (screen == nullptr) {
        return;
    }
    screen->hide();
    // Every flow checks that its view is shown before it opens the next dialog, so closing the
    // open ones ends the waits for good: the dialogs and menus of the screen, and the sheets
    // opened over the whole window. Only the window's own children are looked at there: when the
    // window goes, the views between it and this gate are part way through deleting theirs.
    QList<QWidget*> popups = screen->findChildren<QWidget*>();
    if (window() != this) {
        popups += window()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    }
    for (QWidget* popup : popups) {
        if (popup->isWindow() && popup->isVisible()) {
            popup->close();
        }
    }
    QCoro::Task<> idle = workspace_->work().waitUntilIdle();
    QCoro::waitFor(std::move(idle));
}

void LibraryAccessGate::shutDownWorkspace()
{
    if (!workspace_ || workspace_->isShutDown()) {
        return;
    }
    QCoro::Task<> shutdown = workspace_->shutdown();
    QCoro::waitFor(std::move(shutdown));
}

void LibraryAccessGate::show(QWidget* screen, Showing showing)
{
    while (stack_->count() > 0) {
        QWidget* previous = stack_->widget(0);
        stack_->removeWidget(previous);
        // The workspace's views go at once, before its scope; the others may still be finishing
        // a step (the locked screen its toast) and go from the event loop.
        if (showing_ == Showing::workspace) {
            delete previous;
        } else {
            previous->deleteLater();
        }
    }
    if (showing_ == Showing::locked && showing != Showing::locked) {
        // The controller may still be finishing a discard; it guards itself against going.
        lockedController_.release()->deleteLater();
    }
    showing_ = showing;
    if (screen != nullptr) {
        stack_->addWidget(screen);
        stack_->setCurrentWidget(screen);
    }
    // An account page stays over whatever the access shows now (a sign-in opens the workspace
    // under it).
    for (SyncAccountScreen* page : findChildren<SyncAccountScreen*>(Qt::FindDirectChildrenOnly)) {
        page->raise();
    }
}

} // namespace quillory
