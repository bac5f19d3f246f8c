/*
 * Asks for a backup folder or a ZIP archive through file dialogs that leave the event loop
 * running. Each chooser method only configures its dialog, and askOne() then opens it, waits for
 * the answer and disposes of it. Both dialogs begin in the folder that startDirectory() finds.
 */
#include "presentation/platform/file_dialog_backup_location_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

#include <qcoro/qcorosignal.h>

namespace quillory {
namespace {

// Runs the dialog without blocking the event loop and answers its single choice; a cancelled
// dialog or a blank choice is none.
QCoro::Task<std::optional<QString>> askOne(QFileDialog* dialog)
{
    // The parent may delete the dialog while this coroutine is suspended, so the pointer is
    // checked before it is used again.
    const QPointer<QFileDialog> guard(dialog);
    // The dialog has to survive its own closing, since its selection is read only after the wait.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    if (guard.isNull()) {
        co_return std::nullopt;
    }
    const QStringList chosen = dialog->selectedFiles();
    // Deletion is deferred because the coroutine may resume from within the dialog's own finished
    // signal.
    dialog->deleteLater();
    // Trimming serves only the blank test; a path with spaces at its ends is returned unchanged.
    if (result != QDialog::Accepted || chosen.isEmpty() || chosen.front().trimmed().isEmpty()) {
        co_return std::nullopt;
    }
    co_return chosen.front();
}

} // namespace

FileDialogBackupLocationChooser& FileDialogBackupLocationChooser::shared()
{
    static FileDialogBackupLocationChooser chooser;
    return chooser;
}

QString FileDialogBackupLocationChooser::startDirectory()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Qt can name a downloads folder that is not on disk, hence the exists() test; the documents
    // fallback is returned without one.
    if (!downloads.isEmpty() && QDir(downloads).exists()) {
        return downloads;
    }
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QCoro::Task<std::optional<QString>> FileDialogBackupLocationChooser::chooseBackupDestinationDirectory(QWidget* parent)
{
    auto* dialog = new QFileDialog(parent, QStringLiteral("Choose a folder for the backup"), startDirectory());
    dialog->setObjectName(QStringLiteral("backupDestinationDialog"));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Save backup here"));
    QCoro::Task<std::optional<QString>> asking = askOne(dialog);
    co_return co_await std::move(asking);
}

QCoro::Task<std::optional<QString>> FileDialogBackupLocationChooser::chooseBackupArchiveFile(QWidget* parent)
{
    auto* dialog = new QFileDialog(parent, QStringLiteral("Choose a backup"), startDirectory());
    dialog->setObjectName(QStringLiteral("backupArchiveDialog"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("ZIP archives (*.zip)"));
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Choose backup"));
    QCoro::Task<std::optional<QString>> asking = askOne(dialog);
    co_return co_await std::move(asking);
}

} // namespace quillory
