#include "presentation/workspace/data/workspace_data_actions.h"

#include "application/services/backup/app_data_backup_service.h"
#include "core/utils/exception_text.h"
#include "infrastructure/storage/app_data_import_exception.h"
#include "presentation/platform/backup_location_chooser.h"
#include "presentation/toast/show_app_toast.h"
#include "presentation/workspace/data/import_backup_confirmation_dialog.h"

#include <QCoreApplication>
#include <QTimer>

namespace quillory {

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
    if (progressMessage_ == message) {
        return;
    }
    progressMessage_ = std::move(message);
    emit progressMessageChanged();
}

QCoro::Task<> WorkspaceDataActions::backupData()
{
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
    if (!self || !screen || !folder) {
        co_return;
    }
    setProgressMessage(QStringLiteral("Creating backup..."));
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
    QCoro::Task<bool> asking = confirm_(screen);
    const bool confirmed = co_await std::move(asking);
    if (!self || !screen || !confirmed) {
        co_return;
    }
    setProgressMessage(QStringLiteral("Importing data..."));
    std::exception_ptr failure;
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
        QTimer::singleShot(0, QCoreApplication::instance(), reload);
    }
}

} // namespace quillory
