#pragma once

#include "infrastructure/storage/library_artifact_transfer.h"

#include <QString>

namespace quillory {

class Clock;

// Deals with a parking directory that an interrupted legacy import left behind. It may hold the
// user's only copy of the library, so it is never deleted with content in it:
// - when it holds library artifacts and the live root has no "data.sqlite", the artifacts are
//   moved back into the live root;
// - whatever content is still in it then is set aside under a new, time-stamped name.
// An empty parking directory is removed. Every step is logged.
class LeftoverImportBackupRecovery {
public:
    LeftoverImportBackupRecovery(QString applicationSupportPath, const LibraryArtifactTransfer& transfer,
                                 const Clock& clock);

    void recoverIfPresent() const;

private:
    QString setAsideName() const;

    QString applicationSupportPath_;
    QString parkingPath_;
    const LibraryArtifactTransfer& transfer_;
    const Clock& clock_;
};

} // namespace quillory
