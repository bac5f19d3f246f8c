#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace quillory {

struct LocalSafetyBackupResult {
    QString archivePath;
};

// Writes a backup of the library before the program itself replaces or empties it.
class LocalSafetyBackupService {
public:
    virtual ~LocalSafetyBackupService() = default;
    virtual QCoro::Task<LocalSafetyBackupResult> createSafetyBackup() = 0;
};

} // namespace quillory
