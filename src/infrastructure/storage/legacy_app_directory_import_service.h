#pragma once

#include "infrastructure/storage/library_artifact_transfer.h"

#include <QString>

namespace quillory {

class Clock;

// Replaces the library in the storage root with one staged from outside the application under
// ".quillory_legacy_import/library". Runs once at start-up, before the storage root is handed
// out and before the database opens; only the library's artifacts are touched. The current
// library is parked in ".quillory_legacy_import_backup" while the staged one is copied in, and
// put back when the copy fails. Blocking.
class LegacyAppDirectoryImportService {
public:
    static constexpr QLatin1String kStagingDirectoryName{".quillory_legacy_import"};
    static constexpr QLatin1String kStagedLibraryDirectoryName{"library"};
    static constexpr QLatin1String kParkingDirectoryName{".quillory_legacy_import_backup"};

    // In this application the storage root is the application-support directory itself.
    LegacyAppDirectoryImportService(QString applicationSupportPath, const Clock& clock,
                                    LibraryArtifactTransfer transfer = LibraryArtifactTransfer());

    // True when a staged library was imported. A failure throws AppStorageException after the
    // previous library was put back (or, if even that failed, with it still parked).
    bool applyPendingImportIfPresent() const;

private:
    void parkLiveLibrary() const;
    void copyStagedLibrary() const;
    void removeStagingAndParking() const;

    QString applicationSupportPath_;
    QString stagingPath_;
    QString parkingPath_;
    const Clock& clock_;
    LibraryArtifactTransfer transfer_;
};

} // namespace quillory
