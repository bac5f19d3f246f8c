/*
 * Collects the platform's directory paths through QStandardPaths and the logger's default.
 */
#include "infrastructure/storage/app_directory_locations.h"

#include "core/utils/file_app_log_sink.h"

#include <QStandardPaths>

namespace quillory {

AppDirectoryLocations AppDirectoryLocations::platform()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Qt returns an empty string for an undeterminable location; for downloads it becomes nullopt,
    // so the directory listing omits the entry.
    return AppDirectoryLocations{
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
        defaultAppLogDirectoryPath(),
        downloads.isEmpty() ? std::nullopt : std::optional<QString>(downloads),
    };
}

} // namespace quillory
