#pragma once

#include "infrastructure/storage/app_data_backup_exporter.h"
#include "infrastructure/storage/local_safety_backup_service.h"

namespace quillory {

// Safety backups are ordinary backup archives in "Quillory Safety Backups" inside the storage
// root, created when missing. Archives leave that folder out, and a backup import carries it over
// into the imported root, so the safety backups survive the replacement they guard.
class AppDataSafetyBackupService final : public LocalSafetyBackupService {
public:
    explicit AppDataSafetyBackupService(AppDataBackupExporter& exporter);

    QCoro::Task<LocalSafetyBackupResult> createSafetyBackup() override;

private:
    AppDataBackupExporter& exporter_;
};

} // namespace quillory
