#pragma once

#include <QString>

namespace quillory {

// Removes what backup exports that died left behind: their work folders in the temporary
// directory ("quillory_backup_*", each with a full copy of the database) and the unfinished
// archive (".quillory_backup_<time>.zip.partial") each folder's note names in the folder the user
// chose. A folder that a live export claims (WorkFolderClaim) is left alone. Each removal is
// logged as a warning. Blocking; failures are logged, never thrown.
class StaleBackupExportCleanup {
public:
    StaleBackupExportCleanup() = delete;

    static constexpr QLatin1String kWorkFolderPrefix{"quillory_backup_"};
    static constexpr QLatin1String kPartialArchiveNoteName{"partial-archive"};

    // Answers how many work folders were removed.
    static int removeStale(const QString& temporaryDirectory);
};

} // namespace quillory
