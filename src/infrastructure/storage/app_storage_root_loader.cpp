/*
 * Turns the build-time override and the application-support path into a layout whose folders
 * exist. The blocking load either takes the override straight to withManagedDirectories or goes
 * through loadInternalBlocking, where the legacy import comes first. loadConfigured runs that same
 * work on a pool thread, and the free function at the end does so for the platform's own
 * directories.
 */
#include "infrastructure/storage/app_storage_root_loader.h"

#include "core/utils/clock.h"
#include "core/utils/text_normalizer.h"
#include "infrastructure/storage/blocking_file_work.h"
#include "infrastructure/storage/legacy_app_directory_import_service.h"
#include "infrastructure/storage/library_artifact_transfer.h"
#include "infrastructure/storage/posix_path.h"

#include <QStandardPaths>

namespace quillory {

// An override of nothing but blanks is trimmed to an empty one and so counts as none in the checks
// below.
AppStorageRootLoader::AppStorageRootLoader(QString applicationSupportPath, QString rootOverride, const Clock& clock)
    : applicationSupportPath_(std::move(applicationSupportPath))
    , rootOverride_(TextNormalizer::trim(rootOverride))
    , clock_(clock)
{
}

AppStorageRootLoader AppStorageRootLoader::platform()
{
    return AppStorageRootLoader(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), buildRootOverride(),
                                SystemClock::shared());
}

QString AppStorageRootLoader::buildRootOverride()
{
#ifdef QUILLORY_STORAGE_ROOT_OVERRIDE
    return QStringLiteral(QUILLORY_STORAGE_ROOT_OVERRIDE);
#else
    return {};
#endif
}

QString AppStorageRootLoader::configuredRootPath() const
{
    return rootOverride_.isEmpty() ? applicationSupportPath_ : PosixPath::normalize(rootOverride_);
}

AppStorageLayout AppStorageRootLoader::loadConfiguredBlocking() const
{
    if (rootOverride_.isEmpty()) {
        return loadInternalBlocking();
    }
    return withManagedDirectories(configuredRootPath());
}

AppStorageLayout AppStorageRootLoader::loadInternalBlocking() const
{
    LibraryArtifactTransfer::makeDirectory(applicationSupportPath_);
    // Runs before the layout is handed out, so a caller that waits for it opens the library with
    // the import already applied.
    LegacyAppDirectoryImportService(applicationSupportPath_, clock_).applyPendingImportIfPresent();
    return withManagedDirectories(applicationSupportPath_);
}

QCoro::Task<AppStorageLayout> AppStorageRootLoader::loadConfigured() const
{
    // The worker owns a copy of the loader, but the copy still refers to the same Clock, which
    // must outlive the work.
    auto work = [loader = *this] { return loader.loadConfiguredBlocking(); };
    QCoro::Task<AppStorageLayout> task = runBlockingFileWork(std::move(work));
    co_return co_await std::move(task);
}

AppStorageLayout AppStorageRootLoader::withManagedDirectories(const QString& root)
{
    AppStorageLayout layout(root);
    LibraryArtifactTransfer::makeDirectory(layout.attachmentsDirectoryPath());
    LibraryArtifactTransfer::makeDirectory(layout.thumbnailsDirectoryPath());
    return layout;
}

QCoro::Task<AppStorageLayout> loadConfiguredAppStorageLayout()
{
    const AppStorageRootLoader loader = AppStorageRootLoader::platform();
    QCoro::Task<AppStorageLayout> task = loader.loadConfigured();
    co_return co_await std::move(task);
}

} // namespace quillory
