/*
 * Shows a file dialog without blocking the event loop and turns the chosen paths into PickedFile
 * records. Both pickers go through runDialog(), which suspends on a gate until the dialog finishes
 * or is destroyed, and then describe each path with fileAt(). Cancelling gives an empty path list,
 * which becomes an empty list of files or no photo.
 */
#include "presentation/platform/dialog_file_picker.h"

#include "core/utils/async_gate.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>

#include <memory>

namespace quillory {

QString DialogFilePicker::imageNameFilter()
{
    return QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.webp *.bmp *.heic *.heif *.tif *.tiff)");
}

QCoro::Task<QList<PickedFile>> DialogFilePicker::pickFiles(QWidget* parent)
{
    QCoro::Task<QStringList> dialog = runDialog(parent, QStringLiteral("Attach files"), QString(), true);
    const QStringList paths = co_await std::move(dialog);
    QList<PickedFile> files;
    for (const QString& path : paths) {
        files.append(fileAt(path));
    }
    co_return files;
}

QCoro::Task<std::optional<PickedFile>> DialogFilePicker::pickPhoto(QWidget* parent)
{
    QCoro::Task<QStringList> dialog = runDialog(parent, QStringLiteral("Attach a photo"), imageNameFilter(), false);
    const QStringList paths = co_await std::move(dialog);
    if (paths.isEmpty()) {
        co_return std::nullopt;
    }
    co_return fileAt(paths.front());
}

// Title and filter are taken by value so that the coroutine keeps its own copies while it is
// suspended.
QCoro::Task<QStringList> DialogFilePicker::runDialog(QWidget* parent, QString title, QString nameFilter, bool several)
{
    // Window-modal and awaited rather than exec()'d, so the event loop (autosave, sync) runs on
    // while the dialog is open.
    auto* dialog = new QFileDialog(parent, title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (!nameFilter.isEmpty()) {
        dialog->setNameFilter(nameFilter);
    }
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    // The answer is taken as the dialog finishes; a dialog destroyed with its parent answers none.
    const std::shared_ptr<AsyncGate> finished = AsyncGate::create();
    // Shared by the coroutine and the handlers below, so the list and the gate outlive whichever
    // side ends first.
    auto chosen = std::make_shared<QStringList>();
    // The selection is copied while the dialog is still emitting, because WA_DeleteOnClose may
    // have deleted it by the time the coroutine resumes.
    QObject::connect(dialog, &QFileDialog::finished, [finished, chosen, dialog](int result) {
        if (result == QDialog::Accepted) {
            *chosen = dialog->selectedFiles();
        }
        finished->open();
    });
    QObject::connect(dialog, &QObject::destroyed, [finished] { finished->open(); });
    co_await finished->wait();
    co_return *chosen;
}

PickedFile DialogFilePicker::fileAt(const QString& path)
{
    // Only the file name is matched, so the content is never read: "notes.txt" gives text/plain,
    // while an unknown extension gives Qt's default type and leaves mimeType unset.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    std::optional<QString> mimeType;
    if (type.isValid() && !type.isDefault()) {
        mimeType = type.name();
    }
    return PickedFile{.path = path, .name = QFileInfo(path).fileName(), .mimeType = mimeType, .readBytes = {}};
}

} // namespace quillory
