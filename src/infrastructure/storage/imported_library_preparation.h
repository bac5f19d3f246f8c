#pragma once

#include "domain/models/restore_reset_marker.h"

#include <QString>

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

    // The eleven tables emptied, in order; content tables and attachment cleanup jobs stay.
    static const QStringList& syncTables();

    // In one transaction: empties every sync table that exists, then, with an account, writes the
    // restore lock row owned by `clientRestoreId`.
    static void prepareSyncAccountState(const QString& databasePath, const QString& clientRestoreId,
                                        const std::optional<QString>& accountId, qint64 nowMs);

    // "projects" (not archived, not the default), "conversations" (not archived), "dialogs" (of
    // tasks not archived), "snippets" (not archived; 0 without the table), in that order.
    static RestoreResetMarker::ExpectedCounts readExpectedCounts(const QString& databasePath);
};

} // namespace quillory
