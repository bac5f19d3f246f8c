#pragma once

#include <QString>

namespace quillory {

// Decides whether the "data.sqlite" of a backup may be opened as a library. The file comes from
// outside, so it is opened read-only and defensively (SQLITE_DBCONFIG_DEFENSIVE, no trusted
// schema) and must pass SQLite's quick check, hold the three content tables, and carry no views
// and no triggers beyond the legacy status triggers on "dialogs", which every opening drops
// before anything could fire them.
//
// Blocking. Refusals throw AppStorageException with a message for the user.
class BackupDatabaseFileCheck {
public:
    BackupDatabaseFileCheck() = delete;

    static void check(const QString& databasePath);
    // "PRAGMA integrity_check;" on the prepared file, the last look before it replaces the live one.
    static void checkIntegrity(const QString& databasePath);
};

} // namespace quillory
