#pragma once

#include "infrastructure/database/legacy_database_key.h"

#include <QString>

namespace quillory {

// Makes sure a library file is plain SQLite before the database worker opens it. Earlier versions
// kept the library encrypted with a fixed compatibility key; such a file is rewritten in place
// without encryption the first time it is opened, and later openings only probe it.
//
// Every check opens its own short-lived SQLite handle and closes it before returning, so none
// overlaps with the worker's handle, which is opened afterwards. With a SQLite build that ignores
// the key pragmas (as the system SQLite does), an encrypted file stays unreadable and untouched.
class LegacyDatabaseConverter {
public:
    explicit LegacyDatabaseConverter(LegacyDatabaseKey key = LegacyDatabaseKey::fromBuildSetting());

    // Leaves the file as plain SQLite or throws. A missing or empty file is left alone: SQLite
    // treats it as a new database.
    void preparePlaintextDatabaseFile(const QString& path) const;

    // Whether SQLite can read the file without a key: false only when its bytes are not a
    // database. Any other failure (the file or its folder cannot be opened or written) is thrown.
    static bool canOpenPlaintext(const QString& path);
    // Whether SQLite can read the file with `hexKey`. Never throws for an unreadable file.
    static bool canOpenWithHexKey(const QString& path, const QString& hexKey);
    // Converts the file when `hexKey` opens it; false (and the file unchanged) when it does not.
    static bool decryptWithHexKey(const QString& path, const QString& hexKey);
    // Rewrites the file without encryption, first folding in a write-ahead log left behind.
    // A failing step is thrown unchanged; a result that is still unreadable fails with a StateError.
    static void decryptDatabase(const QString& path, const QString& hexKey);

private:
    LegacyDatabaseKey key_;
};

} // namespace quillory
