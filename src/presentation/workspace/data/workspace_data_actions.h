#pragma once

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

// The drawer's data actions: a backup ZIP of the local library into a chosen folder, and the
// replacement of the library from a chosen backup. While one works its progress message is set
// ("Creating backup...", "Importing data..."), and the screen shows it over everything and takes
// no input. Each tells its outcome in one toast. After an import has closed the library the local
// data is reloaded, also when the screen has gone meanwhile (only the toast needs the screen).
class WorkspaceDataActions final : public QObject {
    Q_OBJECT

public:
    // Asks whether to replace the library with the chosen backup.
    using Confirmation = std::function<QCoro::Task<bool>(QWidget* parent)>;

    // `screen` hosts the dialogs and toasts; the actions stop after a wait once it has gone.
    // Without `confirm`, the "Import backup?" dialog asks.
    WorkspaceDataActions(AppDataBackupService& backups, BackupLocationChooser& chooser,
                         std::function<void()> reloadLocalData, QWidget& screen, Confirmation confirm = {});

    const std::optional<QString>& progressMessage() const { return progressMessage_; }
    // Answers the next choices with another chooser (a test's, in place of the file dialogs).
    void setChooser(BackupLocationChooser& chooser) { chooser_ = &chooser; }

    QCoro::Task<> backupData();
    QCoro::Task<> importBackup();

signals:
    void progressMessageChanged();

private:
    void setProgressMessage(std::optional<QString> message);

    AppDataBackupService& backups_;
    BackupLocationChooser* chooser_;
    std::function<void()> reloadLocalData_;
    QPointer<QWidget> screen_;
    Confirmation confirm_;
    std::optional<QString> progressMessage_;
};

} // namespace quillory
