/*
 * Puts the workspace screen on top of an open scope and ties its lifetime to one widget. The
 * constructor creates the controller, the sync helpers, the notepad parts and the screen, attaches
 * the storage and account services to the screen's overlays, and finally starts the controller as
 * work of the scope. Restore handling and foreground pulls wait for the first show event. The
 * destructor takes the pieces down in a fixed order, and the scope must outlive the widget because
 * its services are held by reference throughout.
 */
#include "app/workspace_scoped_app.h"

#include "app/storage_account_services.h"
#include "app/storage_scope.h"
#include "app/workspace_attachment_hookup.h"
#include "app/workspace_repositories.h"
#include "app/workspace_scope.h"
#include "application/notepad/notepad_mode_parts.h"
#include "application/services/sync/foreground_pull_lifecycle_bridge.h"
#include "application/services/sync/post_import_restore_reset_trigger.h"
#include "application/services/sync/sync_conflict_service.h"
#include "application/services/update/update_notification_controller.h"
#include "application/workspace/sync/pending_sync_count.h"
#include "application/workspace/workspace_screen_controller.h"
#include "presentation/platform/desktop_external_url_opener.h"
#include "presentation/platform/file_dialog_backup_location_chooser.h"
#include "presentation/update/update_notification_host.h"
#include "presentation/workspace/workspace_overlay_host.h"
#include "presentation/workspace/workspace_screen.h"

#include <QVBoxLayout>

namespace quillory {

// The initializers build on one another: the pull bridge asks the reset trigger whether pulling is
// enabled, the notepad parts take the controller, the screen takes both, and the update host takes
// the screen. The members must stay declared in that order, or one would be read before it is set.
WorkspaceScopedApp::WorkspaceScopedApp(WorkspaceScope& workspace, PreferenceStore& preferences,
                                       AppPresentationModeController& presentationMode,
                                       ControlShortcutsOverlayController& shortcutGuide, int localDataGeneration,
                                       QWidget* parent, std::function<void()> onReloadLocalData)
    : QWidget(parent)
    , workspace_(workspace)
    , controller_(new WorkspaceScreenController(
          WorkspaceScreenController::Services{
              .editor = workspace.editor(),
              .conversations = workspace.repositories().conversations,
              .projects = workspace.repositories().projects,
              .preferences = preferences,
              .timers = workspace.storage().timers(),
              .lifecycle = workspace.lifecycle(),
              .versions = workspace.repositories().versions,
              .work = workspace.work(),
              .search =
                  {
                      .search = &workspace.search(),
                      .tags = &workspace.repositories().tags,
                      .searchQueries = &workspace.repositories().search,
                  },
              .clipboards =
                  WorkspaceClipboards{
                      .prompts = workspace.promptClipboard(),
                      .plainText = workspace.plainTextClipboard(),
                      .database = workspace.storage().database(),
                      .attachments = workspace.repositories().attachments,
                  },
              .snippets = &workspace.repositories().snippets,
              .attachments = &workspace.repositories().attachments,
              .dialogs = &workspace.repositories().dialogs,
          },
          this))
    , restoreResetTrigger_(new PostImportRestoreResetTrigger(
          localDataGeneration, workspace.storage().restoreResetMarkers(), workspace.storage().syncOrchestrator(),
          workspace.storage().syncResolution(), this))
    , pullBridge_(new ForegroundPullLifecycleBridge(workspace.lifecycle(), workspace.storage().syncOrchestrator(),
                                                    &workspace.storage().syncResolution(),
                                                    restoreResetTrigger_->isPullEnabled(), this))
    , notepad_(new NotepadModeParts(
          NotepadModeParts::Services{
              .preferences = preferences,
              .timers = workspace.storage().timers(),
              .lifecycle = workspace.lifecycle(),
              .screen = *controller_,
              .conversations = workspace.repositories().conversations,
              .presentationMode = &presentationMode,
          },
          this))
    , screen_(new WorkspaceScreen(*controller_, shortcutGuide, notepad_))
    , updateHost_(new UpdateNotificationHost(screen_, workspace.storage().updates(), workspace.lifecycle(),
                                             DesktopExternalUrlOpener::instance()))
{
    setObjectName(QStringLiteral("workspaceScopedApp"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Only the update host is put in the layout; the screen was handed to it above and is not
    // added here itself.
    layout->addWidget(updateHost_);
    // The bridge was built with the trigger's state at that moment, and this connection brings it
    // later changes. It is made before showEvent() can start the trigger, so no change signalled
    // from there is missed.
    connect(restoreResetTrigger_, &PostImportRestoreResetTrigger::pullEnabledChanged, pullBridge_,
            &ForegroundPullLifecycleBridge::setPullEnabled);
    screen_->overlays().attachServices({
        .backups = workspace.storage().backups(),
        .chooser = FileDialogBackupLocationChooser::shared(),
        .reloadLocalData = std::move(onReloadLocalData),
        .updates = workspace.storage().updates(),
        .directories = AppDirectoryService(workspace.storage().layout()),
        .syncConflicts = &workspace.syncConflicts(),
    });
    StorageScope& storage = workspace.storage();
    StorageAccountServices& accounts = storage.accounts();
    // Calling manualSync() here makes the scope create its own service if none was given, so that
    // lazy step happens during construction of this widget. PendingSyncCount is passed on by
    // reference and gets this widget as its parent argument, as no member keeps it.
    screen_->overlays().attachSync({
        .manualSync = workspace.manualSync(),
        .orchestrator = storage.syncOrchestrator(),
        .activity = accounts.syncActivity(),
        .pending = *new PendingSyncCount(storage.database(), storage.clock(), this),
        .resolution = &storage.syncResolution(),
        .access = &accounts.libraryAccess(),
        .legal =
            {
                .access = &accounts.legalCloudAccess(),
                .sessions = &accounts.sessions(),
                .localAcceptance = &accounts.localLegalAcceptance(),
            },
        .safetyBackups = &accounts.syncSafetyBackupNotices(),
    });

    new WorkspaceAttachmentHookup(workspace, *screen_);

    WorkspaceScreenController* controller = controller_;
    // Started last, when the overlays have their services and the attachment hookup is in place.
    // The lambda captures the controller pointer instead of this widget, and the scope counts the
    // returned task, so its shutdown() waits for the load. That wait has to be over before this
    // widget is destroyed, since the controller is disposed with it.
    workspace_.start([controller] { return controller->start(); });
}

// The explicit deletes set the order. Left to Qt, child objects would be deleted only after this
// body has run, and so after the controller was disposed. The screen holds references to both the
// notepad parts and the controller, so it has to go before either of them. A deleted QObject
// removes itself from its parent, so neither is deleted twice.
WorkspaceScopedApp::~WorkspaceScopedApp()
{
    // The screen goes first; the controller's pending view-state save is dropped with it, since
    // leaving the foreground has saved it already.
    delete screen_;
    // Its pending tab write is made as it goes, before the controller and the editor stop.
    delete notepad_;
    controller_->dispose();
}

void WorkspaceScopedApp::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again, for example after being hidden, so
    // the flag limits the start to the first one. The trigger starts before the bridge, so that a
    // change of the pull permission it signals at once reaches the bridge before that begins its
    // work.
    if (!wasShown_) {
        wasShown_ = true;
        restoreResetTrigger_->start();
        pullBridge_->start();
    }
}

} // namespace quillory
