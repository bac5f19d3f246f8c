/*
 * Builds the directory list in two passes: it first gathers candidates in display order, then
 * merges those whose normalised paths agree. The work is on path strings alone and does not touch
 * the disk. Optional locations that are unset are left out.
 */
#include "infrastructure/storage/app_directory_service.h"

#include "infrastructure/storage/posix_path.h"

namespace quillory {

AppDirectoryService::AppDirectoryService(AppStorageLayout layout, AppDirectoryLocations locations)
    : layout_(std::move(layout))
    , locations_(std::move(locations))
{
}

QList<AppDirectoryDescriptor> AppDirectoryService::listDirectories() const
{
    QList<AppDirectoryDescriptor> candidates{
        {layout_.appRootPath(), QStringLiteral("App storage root"),
         QStringLiteral("Local library root that contains data.sqlite and app metadata")},
        {layout_.attachmentsDirectoryPath(), QStringLiteral("Attachments"),
         QStringLiteral("Managed attachment files copied into the local library")},
        {layout_.thumbnailsDirectoryPath(), QStringLiteral("Thumbnails"),
         QStringLiteral("Generated or cached preview images stored beside the library")},
    };
    const QString root = PosixPath::normalize(layout_.appRootPath());
    // Without the comparison with the root, an application support folder that is also the root
    // would replace the root's entry in the merge below.
    if (!locations_.applicationSupportPath.isEmpty() &&
        PosixPath::normalize(locations_.applicationSupportPath) != root) {
        candidates.append({locations_.applicationSupportPath, QStringLiteral("Platform app support"),
                           QStringLiteral("OS-managed app directory for storage settings, logs, and staged imports")});
    }
    if (locations_.logDirectoryPath.has_value()) {
        candidates.append({*locations_.logDirectoryPath, QStringLiteral("Logs"),
                           QStringLiteral("Rotating application logs stored in the private app data directory")});
    }
    if (locations_.downloadsDirectoryPath.has_value()) {
        candidates.append({*locations_.downloadsDirectoryPath, QStringLiteral("Downloads"),
                           QStringLiteral("Primary destination when saving attachments")});
    }

    QList<AppDirectoryDescriptor> listed;
    // Runs parallel to listed: the key at an index belongs to the entry at the same index, so both
    // lists must grow together.
    QStringList listedKeys;
    for (const AppDirectoryDescriptor& candidate : candidates) {
        const QString key = PosixPath::normalize(candidate.path);
        const qsizetype earlier = listedKeys.indexOf(key);
        if (earlier >= 0) {
            // Replaces the whole entry, path included, and keeps its position. If the log folder
            // equals the application support folder at index 3, that entry becomes Logs and
            // Downloads follows at index 4.
            listed[earlier] = candidate;
        } else {
            listedKeys.append(key);
            listed.append(candidate);
        }
    }
    return listed;
}

} // namespace quillory
