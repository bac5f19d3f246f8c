#pragma once

#include "infrastructure/storage/app_storage_layout.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace quillory {

class Clock;

// Resolves the storage root once at start-up, before the database opens. Without an override
// the root is the application-support directory, after any staged legacy library has been
// imported into it; with one, the root is the override and no import runs. Either way the
// root's "attachments" and "thumbnails" directories exist afterwards.
class AppStorageRootLoader {
public:
    AppStorageRootLoader(QString applicationSupportPath, QString rootOverride, const Clock& clock);

    // QStandardPaths' AppDataLocation, the trimmed build-time override and the system clock.
    static AppStorageRootLoader platform();
    // The root set at build time through the QUILLORY_STORAGE_ROOT_OVERRIDE definition; empty
    // unless a developer build sets it.
    static QString buildRootOverride();

    // Where the root will be, without creating or importing anything: the override when there is
    // one, else the application-support directory. Whatever must happen before anything touches
    // the library (keeping it to one process) keys on this path.
    QString configuredRootPath() const;

    // Blocking; failures (the legacy import's included) throw AppStorageException.
    AppStorageLayout loadConfiguredBlocking() const;
    AppStorageLayout loadInternalBlocking() const;
    // The same on the thread pool.
    QCoro::Task<AppStorageLayout> loadConfigured() const;

private:
    static AppStorageLayout withManagedDirectories(const QString& root);

    QString applicationSupportPath_;
    QString rootOverride_;
    const Clock& clock_;
};

// The storage root of this process, from the platform's directories.
QCoro::Task<AppStorageLayout> loadConfiguredAppStorageLayout();

} // namespace quillory
