#pragma once

#include "infrastructure/storage/app_storage_exception.h"
#include "presentation/platform/backup_location_chooser.h"

namespace quillory::testing {

// Answers the backup choosers at once: with the given path, with none (cancelled), or by failing.
class FakeBackupLocationChooser final : public BackupLocationChooser {
public:
    QCoro::Task<std::optional<QString>> chooseBackupDestinationDirectory(QWidget*) override { return answer(); }
    QCoro::Task<std::optional<QString>> chooseBackupArchiveFile(QWidget*) override { return answer(); }

    std::optional<QString> path;
    std::optional<QString> failure;

private:
    QCoro::Task<std::optional<QString>> answer()
    {
        if (failure) {
            throw AppStorageException(*failure);
        }
        co_return path;
    }
};

} // namespace quillory::testing
