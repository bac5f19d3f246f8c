#pragma once

#include "presentation/platform/backup_location_chooser.h"

namespace quillory {

// The backup choosers as window-modal file dialogs, starting in the downloads folder when there
// is one, else in the documents folder.
class FileDialogBackupLocationChooser final : public BackupLocationChooser {
public:
    QCoro::Task<std::optional<QString>> chooseBackupDestinationDirectory(QWidget* parent) override;
    QCoro::Task<std::optional<QString>> chooseBackupArchiveFile(QWidget* parent) override;

    static FileDialogBackupLocationChooser& shared();
    static QString startDirectory();
};

} // namespace quillory
