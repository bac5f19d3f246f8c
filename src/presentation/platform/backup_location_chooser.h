#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace quillory {

// Asks the user where a backup goes and which backup to import. The workspace's data actions go
// through this so that tests can answer without a file dialog.
class BackupLocationChooser {
public:
    virtual ~BackupLocationChooser() = default;

    // The folder to write a backup into; none when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> chooseBackupDestinationDirectory(QWidget* parent) = 0;
    // The ZIP archive to import; none when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> chooseBackupArchiveFile(QWidget* parent) = 0;
};

} // namespace quillory
