/*
 * Runs the long data operations as coroutines on one pattern: take guarded pointers, wait, check
 * that the object and its screen still live, then clear the progress message and tell the outcome
 * in a toast. The two repairs share runRepair for the run and tellUnfinishedRepair for judging its
 * disposition, and add only their own success steps. A reload of the local data is queued on the
 * event loop rather than called, because it replaces the screen that owns this object.
 */
#include "presentation/workspace/data/workspace_data_actions.h"

#include "application/services/backup/app_data_backup_service.h"
#include "application/services/sync/sync_orchestrator.h"
#include "application/services/sync/sync_resolution_state_controller.h"
#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "infrastructure/storage/app_data_import_exception.h"
#include "presentation/platform/backup_location_chooser.h"
#include "presentation/toast/show_app_toast.h"
#include "presentation/workspace/data/import_backup_confirmation_dialog.h"
#include "presentation/workspace/sync/sync_disposition_message.h"

#include <QCoreApplication>
#include <QTimer>

namespace quillory {

// The screen becomes the QObject parent, so these actions are destroyed with it; that is why the
// coroutines hold guarded pointers across each wait. `confirm` is tested before it is moved from,
// and an empty function selects the built-in dialog.
WorkspaceDataActions::WorkspaceDataActions(AppDataBackupService& backups, BackupLocationChooser& chooser,
                                           std::function<void()> reloadLocalData, QWidget& screen, Confirmation confirm)
    : QObject(&screen)
    , backups_(backups)
    , chooser_(&chooser)
    , reloadLocalData_(std::move(reloadLocalData))
    , screen_(&screen)
    , confirm_(confirm ? std::move(confirm) : Confirmation(&ImportBackupConfirmationDialog::ask))
{
}

void WorkspaceDataActions::setProgressMessage(std::optional<QString> message)
{
    // Setting the text that is already there stays silent, so listeners are notified only when the
    // message really changes, including its change to or from nullopt.
    if (progressMessage_ == message) {
        return;
    }
    progressMessage_ = std::move(message);
    emit progressMessageChanged();
}

QCoro::Task<> WorkspaceDataActions::backupData()
{
    // Taken before the first wait: while the coroutine is suspended the screen may be deleted, and
    // this object with it, after which members must not be touched.
    const QPointer<WorkspaceDataActions> self(this);
    const QPointer<QWidget> screen = screen_;
    std::optional<QString> folder;
    try {
        QCoro::Task<std::optional<QString>> choosing = chooser_->chooseBackupDestinationDirectory(screen_);
        folder = co_await std::move(choosing);
    } catch (...) {
        // A platform without a folder chooser offers no backup; there is nothing to tell.
        co_return;
    }
    // The guards are tested first, then the choice: a chooser that returned no folder ends the
    // action without a message or a toast.
    if (!self || !screen || !folder) {
        co_return;
    }
    setProgressMessage(QStringLiteral("Creating backup..."));
    // The exception is carried out of the handler so that success and failure pass through the
    // same lifetime check and the same clearing of the progress message below.
    std::exception_ptr failure;
    AppDataBackupResult result;
    try {
        QCoro::Task<AppDataBackupResult> creating = backups_.createBackupInDirectory(*folder);
        result = co_await std::move(creating);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !screen) {
        co_return;
    }
    // Cleared before the toast for either outcome, so the screen is released even when the backup
    // failed.
    setProgressMessage(std::nullopt);
    if (failure) {
        showAppToast(screen, QStringLiteral("Unable to backup app data: ") + exceptionText(failure),
                     AppToastTone::error);
    } else {
        showAppToast(screen, QStringLiteral("Created ") + result.archiveFileName + QStringLiteral("."),
                     AppToastTone::success);
    }
}

QCoro::Task<> WorkspaceDataActions::importBackup()
{
    const QPointer<WorkspaceDataActions> self(this);
    const QPointer<QWidget> screen = screen_;
    // Kept outside the object: the reload must come even when the screen goes during the import.
    const std::function<void()> reload = reloadLocalData_;
    std::optional<QString> archive;
    try {
        QCoro::Task<std::optional<QString>> choosing = chooser_->chooseBackupArchiveFile(screen_);
        archive = co_await std::move(choosing);
    } catch (...) {
        showAppToast(screen, QStringLiteral("Unable to choose backup file: ") + exceptionText(std::current_exception()),
                     AppToastTone::error);
        co_return;
    }
    if (!self || !screen || !archive) {
        co_return;
    }
    // A second wait, this time on the user, so the guards have to be tested again afterwards
    // before the progress message is set.
    QCoro::Task<bool> asking = confirm_(screen);
    const bool confirmed = co_await std::move(asking);
    if (!self || !screen || !confirmed) {
        co_return;
    }
    setProgressMessage(QStringLiteral("Importing data..."));
    std::exception_ptr failure;
    // Decides on the reload separately from success. A completed import and an
    // AppDataImportException both set it; any other exception leaves it false, so the library
    // still in use is not reloaded.
    bool libraryClosed = false;
    AppDataImportResult result;
    try {
        QCoro::Task<AppDataImportResult> importing = backups_.importBackupArchive(*archive);
        result = co_await std::move(importing);
        libraryClosed = true;
    } catch (const AppDataImportException&) {
        failure = std::current_exception();
        libraryClosed = true;
    } catch (...) {
        failure = std::current_exception();
    }
    // No early return here, unlike in backupData: when the screen has gone only the message and
    // the toast are skipped, and control still reaches the reload below.
    if (self && screen) {
        setProgressMessage(std::nullopt);
        if (failure) {
            showAppToast(screen, QStringLiteral("Unable to import backup: ") + exceptionText(failure),
                         AppToastTone::error);
        } else {
            showAppToast(screen, QStringLiteral("Imported ") + result.archiveFileName + QStringLiteral("."),
                         AppToastTone::success);
        }
    }
    // The old connection is closed, so everything over the library is built anew. The reload
    // replaces the screen and its scopes, so it runs once this call has returned.
    if (libraryClosed && reload) {
        // The application is the timer's context, not this object, since a timer bound to this
        // object would be dropped with it. The callback is the local copy, so it does not need the
        // member either.
        QTimer::singleShot(0, QCoreApplication::instance(), reload);
    }
}

QCoro::Task<std::optional<SyncOrchestratorRunResult>>
WorkspaceDataActions::runRepair(SyncOrchestratorResolutionAction action, QString progress, QString errorLeadIn)
{
    if (cloud_.orchestrator == nullptr) {
        co_return std::nullopt;
    }
    const QPointer<WorkspaceDataActions> self(this);
    const QPointer<QWidget> screen = screen_;
    SyncOrchestrator& orchestrator = *cloud_.orchestrator;
    // Copied out of `cloud_` before the wait, so a later attachCloud does not change which
    // controller receives this run's result, and guarded because the controller may be gone by
    // then.
    const QPointer<SyncResolutionStateController> resolution(cloud_.resolution);
    setProgressMessage(std::move(progress));
    // The same request object is passed to the run and afterwards to applyRunResult, so the
    // controller sees exactly which action the result belongs to.
    const SyncOrchestratorRequest request{SyncOrchestratorTrigger::resolutionAction, action};
    std::optional<SyncOrchestratorRunResult> result;
    std::exception_ptr failure;
    try {
        QCoro::Task<SyncOrchestratorRunResult> running = orchestrator.run(request);
        result = co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !screen) {
        co_return std::nullopt;
    }
    setProgressMessage(std::nullopt);
    if (failure) {
        AppLogger::instance().warning(QStringLiteral("sync repair failed"), QStringLiteral("sync"),
                                      LogDetails::object(), exceptionText(failure));
        showAppToast(screen, errorLeadIn + exceptionText(failure), AppToastTone::error);
        co_return std::nullopt;
    }
    // With no failure `result` holds a value here, so it can be dereferenced. Each disposition is
    // handed on, also those that mean the repair was not done.
    if (resolution) {
        resolution->applyRunResult(request, *result);
    }
    co_return result;
}

// Runs without a wait, right after runRepair has delivered a result, which it does only while the
// screen lives; callers must keep that order because `screen_` is used here unchecked.
bool WorkspaceDataActions::tellUnfinishedRepair(const SyncOrchestratorRunResult& result,
                                                SyncOrchestratorResultDisposition success,
                                                std::optional<QString> failedLeadIn)
{
    if (result.disposition == success) {
        AppLogger::instance().info(QStringLiteral("sync repair finished"), QStringLiteral("sync"));
        return true;
    }
    // Each unfinished run is logged, whichever of the branches below applies; a failed run without
    // a lead-in leaves only this trace here.
    AppLogger::instance().warning(QStringLiteral("sync repair did not finish"), QStringLiteral("sync"),
                                  LogDetails::object(), result.error ? exceptionText(result.error) : QString());
    if (result.disposition == SyncOrchestratorResultDisposition::failed && failedLeadIn) {
        // Nothing to upload is its own reason; any other says what stopped the run.
        const bool nothingLocal = result.localContent && !result.localContent->hasSyncRelevantData();
        showAppToast(screen_,
                     *failedLeadIn + (nothingLocal   ? QStringLiteral("this device's library is empty.")
                                      : result.error ? exceptionText(result.error)
                                                     : QStringLiteral("the sync service refused it.")),
                     AppToastTone::error);
        return false;
    }
    // A failed run is carried by the paused-sync banner, which stays; a run stopped before it
    // could start says why rather than claiming the repair was made.
    if (result.disposition != SyncOrchestratorResultDisposition::failed) {
        // Not every disposition has a message; one without it ends with the log entry alone.
        if (const std::optional<QString> message = syncStoppedMessage(result.disposition)) {
            showAppToast(screen_, *message, AppToastTone::info);
        }
    }
    return false;
}

QCoro::Task<> WorkspaceDataActions::replaceLibraryFromCloud()
{
    const QPointer<WorkspaceDataActions> self(this);
    // Copied before the wait like in importBackup, but used only after `self` has been checked, so
    // no reload is queued when the screen went away during the download.
    const std::function<void()> reload = reloadLocalData_;
    QCoro::Task<std::optional<SyncOrchestratorRunResult>> running = runRepair(
        SyncOrchestratorResolutionAction::replaceLocalFromCloud, QStringLiteral("Downloading cloud library..."),
        QStringLiteral("Unable to replace this library from cloud: "));
    const std::optional<SyncOrchestratorRunResult> result = co_await std::move(running);
    // An empty result means that there was no orchestrator, the run threw and was already told, or
    // the screen is gone, so nothing more is said. Without a lead-in, a failed run shows no toast
    // here.
    if (!self || !result || !tellUnfinishedRepair(*result, SyncOrchestratorResultDisposition::pulledCloudLibrary)) {
        co_return;
    }
    showAppToast(screen_, QStringLiteral("Replaced this library from cloud."), AppToastTone::success);
    // Everything over the library is built anew on the downloaded one, once this call has returned.
    if (reload) {
        QTimer::singleShot(0, QCoreApplication::instance(), reload);
    }
}

QCoro::Task<> WorkspaceDataActions::useLocalLibraryAsCloud()
{
    const QPointer<WorkspaceDataActions> self(this);
    QCoro::Task<std::optional<SyncOrchestratorRunResult>> running =
        runRepair(SyncOrchestratorResolutionAction::useLocalAsCloud, QStringLiteral("Repairing sync..."),
                  QStringLiteral("Unable to repair sync: "));
    const std::optional<SyncOrchestratorRunResult> result = co_await std::move(running);
    // Unlike a replacement, whose failure the paused-sync banner carries, a refused or failed upload
    // is told here: the user chose it in the dialog and waits for its answer.
    if (!self || !result ||
        !tellUnfinishedRepair(*result, SyncOrchestratorResultDisposition::promotedLocalLibrary,
                              QStringLiteral("Unable to repair sync: "))) {
        co_return;
    }
    // Optional hook, called only after the promotion is confirmed by the disposition. No reload
    // follows, because this repair replaces the cloud's data and not the local library.
    if (cloud_.afterUseLocalAsCloud) {
        cloud_.afterUseLocalAsCloud();
    }
    showAppToast(screen_, QStringLiteral("Cloud data was replaced with this local library."), AppToastTone::success);
}

} // namespace quillory
