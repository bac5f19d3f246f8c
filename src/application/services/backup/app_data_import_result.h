#pragma once

#include <QString>

namespace quillory {

struct AppDataImportResult {
    // The last path segment of the imported archive.
    QString archiveFileName;

    bool operator==(const AppDataImportResult&) const = default;
};

} // namespace quillory
