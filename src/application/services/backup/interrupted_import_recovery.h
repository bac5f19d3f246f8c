#pragma once

#include "infrastructure/storage/app_storage_layout.h"

#include <QString>

#include <optional>

namespace quillory {

// Deals, at start and before anything opens the library, with what a backup import left beside
// the storage root when the process died in the middle of it (BackupImportWorkFolder):
// - the live root had been moved aside and the imported one was not installed yet: the previous
//   library is put back into the root (the lock and the logs this start made give way to it, a
//   library found in the root meanwhile stops the recovery instead);
// - the imported root was installed: the import is completed (the previous root's safety backups
//   and log come over, the marker advances to "LOCAL_REPLACED_BACKEND_RESET_REQUIRED");
// - the live root had not moved: the library is as it was.
// The work folder is then removed with the rest of the previous or the imported library in it, a
// restore/reset marker still in "IMPORT_STARTED" for an import that did not complete is cleared,
// and each recovery is logged as a warning. A work folder that another live process claims, or
// one made for another root, is left alone.
//
// Blocking; run it on a worker. Throws AppStorageException when the previous library cannot be
// put back; the library must not be opened then (it would start empty while the user's data sits
// in the work folder), and the message says where the previous library is.
class InterruptedImportRecovery {
public:
    enum class Outcome {
        rolledBack,
        completed,
        leftUnchanged,
    };

    explicit InterruptedImportRecovery(AppStorageLayout layout);

    // What happened to the latest interrupted import, if there was one.
    std::optional<Outcome> recover() const;

    // The sentence that tells the user.
    static QString notice(Outcome outcome);

private:
    AppStorageLayout layout_;
};

} // namespace quillory
