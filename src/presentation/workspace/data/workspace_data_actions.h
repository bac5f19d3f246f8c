#pragma once

#include "application/services/sync/sync_orchestrator_request.h"
#include "application/services/sync/sync_orchestrator_run_result.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quillory {

class AppDataBackupService;
class BackupLocationChooser;
class SyncOrchestrator;
class SyncResolutionStateController;

// The workspace's data actions: a backup ZIP of the local library into a chosen folder, the
// replacement of the library from a chosen backup, and the two repairs of a paused sync: the
// library replaced from the cloud (after a safety backup) and the cloud's library replaced with
// this one. While one works its progress message is set ("Creating backup...", "Importing
// data...", "Downloading cloud library...", "Repairing sync..."), and the screen shows it over
// everything and takes no input. Each tells its outcome in one toast. After an import has closed
// the library the local data is reloaded, also when the screen has gone meanwhile (only the toast
// needs the screen); a library replaced from the cloud is reloaded too.
class WorkspaceDataActions final : public QObject {
    Q_OBJECT

public:
    // Asks whether to replace the library with the chosen backup.
    using Confirmation = std::function<QCoro::Task<bool>(QWidget* parent)>;

    // `screen` hosts the dialogs and toasts; the actions stop after a wait once it has gone.
    // Without `confirm`, the "Import backup?" dialog asks.
    WorkspaceDataActions(AppDataBackupService& backups, BackupLocationChooser& chooser,
                         std::function<void()> reloadLocalData, QWidget& screen, Confirmation confirm = {});

    // What the repairs run through; without it they do nothing.
    struct Cloud {
        SyncOrchestrator* orchestrator = nullptr;
        SyncResolutionStateController* resolution = nullptr;
        // After the cloud's library was replaced: the sync alerts that remain are looked up again.
        std::function<void()> afterUseLocalAsCloud;
    };

    const std::optional<QString>& progressMessage() const { return progressMessage_; }
    void attachCloud(Cloud cloud) { cloud_ = std::move(cloud); }
    // Answers the next choices with another chooser (a test's, in place of the file dialogs).
    void setChooser(BackupLocationChooser& chooser) { chooser_ = &chooser; }

    QCoro::Task<> backupData();
    QCoro::Task<> importBackup();
    QCoro::Task<> replaceLibraryFromCloud();
    QCoro::Task<> useLocalLibraryAsCloud();

signals:
    void progressMessageChanged();

private:
    void setProgressMessage(std::optional<QString> message);
    // Runs the repair under its progress message and hands its result to the resolution state.
    // None when the screen has gone, or when the run threw (told with `errorLeadIn`).
    QCoro::Task<std::optional<SyncOrchestratorRunResult>> runRepair(SyncOrchestratorResolutionAction action,
                                                                    QString progress, QString errorLeadIn);
    // Tells a repair that did not do its work; answers whether it did. A failed run is told with
    // `failedLeadIn` when given, else left to the paused-sync banner.
    bool tellUnfinishedRepair(const SyncOrchestratorRunResult& result, SyncOrchestratorResultDisposition success,
                              std::optional<QString> failedLeadIn = std::nullopt);

    AppDataBackupService& backups_;
    BackupLocationChooser* chooser_;
    std::function<void()> reloadLocalData_;
    QPointer<QWidget> screen_;
    Confirmation confirm_;
    Cloud cloud_;
    std::optional<QString> progressMessage_;
};

} // namespace quillory
