#pragma once

#include <QString>

#include <optional>

namespace quillory {

// The platform's directories that the directory listing shows beside the storage root.
struct AppDirectoryLocations {
    QString applicationSupportPath;
    std::optional<QString> logDirectoryPath;
    std::optional<QString> downloadsDirectoryPath;

    // From QStandardPaths and the logger's default log directory.
    static AppDirectoryLocations platform();

    bool operator==(const AppDirectoryLocations&) const = default;
};

} // namespace quillory
