#pragma once

#include "domain/models/restore_reset_marker.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quillory {

// What a backup import does to the extracted, migrated database before it becomes the library:
// the imported library is a new starting point for sync, so its sync bookkeeping is emptied and,
// when an account is signed in, a restore lock blocks local writes until the cloud library has
// been reset to it. Works on direct handles of the extracted file only (opened defensively), one
// at a time; blocking.
class ImportedLibraryPreparation {
public:
    ImportedLibraryPreparation() = delete;

    // In one transaction: empties each of `syncTables` (the program's fixed list of the sync
    // bookkeeping, in order) that exists and then the library lock table, and, with an account,
    // writes the restore lock row owned by `clientRestoreId`. Content tables and attachment
    // cleanup jobs stay.
    static void prepareSyncAccountState(const QString& databasePath, const QStringList& syncTables,
                                        const QString& clientRestoreId, const std::optional<QString>& accountId,
                                        qint64 nowMs);

    // "projects" (not archived, not the default), "conversations" (not archived), "dialogs" (of
    // tasks not archived), "snippets" (not archived; 0 without the table), in that order.
    static RestoreResetMarker::ExpectedCounts readExpectedCounts(const QString& databasePath);
};

} // namespace quillory
