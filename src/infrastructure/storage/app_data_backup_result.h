#pragma once

#include <QString>

namespace quillory {

struct AppDataBackupResult {
    // The full path of the written archive.
    QString archivePath;
    QString archiveFileName;

    bool operator==(const AppDataBackupResult&) const = default;
};

} // namespace quillory
