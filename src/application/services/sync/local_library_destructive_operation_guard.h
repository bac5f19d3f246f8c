#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace quillory {

class LocalLibraryOperationLockRepository;
class RestoreResetMarkerStore;

// Asked by every operation that replaces or empties the whole local library before it changes
// anything: an active restore/reset marker, or a held library lock, refuses it.
class LocalLibraryDestructiveOperationGuard {
public:
    LocalLibraryDestructiveOperationGuard(RestoreResetMarkerStore& markers, LocalLibraryOperationLockRepository& locks);

    // Throws ActiveRestoreResetBlocksLocalReplacementError naming `operation` and the marker's phase,
    // or LocalLibraryWriteBlockedException naming the lock's operation.
    QCoro::Task<> assertCanReplaceLocalLibrary(QString operation);

private:
    RestoreResetMarkerStore& markers_;
    LocalLibraryOperationLockRepository& locks_;
};

} // namespace quillory
