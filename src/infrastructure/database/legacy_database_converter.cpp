#include "infrastructure/database/legacy_database_converter.h"

#include "core/quillory_error.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/sqlite/sqlite_error.h"
#include "infrastructure/database/unreadable_library_file_error.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace quillory {
namespace {

const QString probeSql = QStringLiteral("SELECT count(*) FROM sqlite_master;");

// Key pragmas cannot bind their value, so only a validated key is ever placed into the text.
QString hexKeyPragma(const QString& hexKey)
{
    if (!LegacyDatabaseKey::isWellFormed(hexKey)) {
        throw ArgumentError(QStringLiteral("The legacy database key is not 64 lower-case hexadecimal digits."));
    }
    return QStringLiteral("PRAGMA hexkey = '%1';").arg(hexKey);
}

std::unique_ptr<SqliteConnection> openDirect(const QString& path)
{
    return std::make_unique<SqliteConnection>(path, SqliteConnection::OpenMode::ReadWrite);
}

} // namespace

LegacyDatabaseConverter::LegacyDatabaseConverter(LegacyDatabaseKey key)
    : key_(std::move(key))
{
}

void LegacyDatabaseConverter::preparePlaintextDatabaseFile(const QString& path) const
{
    const QFileInfo file(path);
    if (!file.exists() || file.size() == 0) {
        return;
    }
    if (canOpenPlaintext(path)) {
        return;
    }
    const auto& hexKey = key_.currentHexKey();
    if (!hexKey || !decryptWithHexKey(path, *hexKey)) {
        throw UnreadableLibraryFileError(QStringLiteral(
            "The local database could not be opened as plaintext or decrypted with the legacy compatibility keys."));
    }
}

bool LegacyDatabaseConverter::canOpenPlaintext(const QString& path)
{
    const auto connection = openDirect(path);
    // The probe only looks: closing its handle must not fold a log left beside the file into it
    // before the opening has checked that the two belong together, and the log's index stays in
    // its memory rather than in a "-shm" file left behind.
    connection->keepWriteAheadLogOnClose();
    connection->executeScript(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE;"));
    try {
        connection->query(probeSql);
        return true;
    } catch (const SqliteError& error) {
        // Only a file whose bytes are not a database can be a library encrypted by an earlier
        // version. Anything else (a folder that may not be written, a busy or failing disk) is
        // the cause to report, not a reason to call the file foreign.
        if (error.resultCode() == SQLITE_NOTADB) {
            return false;
        }
        throw;
    }
}

bool LegacyDatabaseConverter::canOpenWithHexKey(const QString& path, const QString& hexKey)
{
    try {
        const QString keyPragma = hexKeyPragma(hexKey);
        const auto connection = openDirect(path);
        connection->executeScript(keyPragma);
        connection->query(probeSql);
        return true;
    } catch (const QuilloryError&) {
        return false;
    }
}

bool LegacyDatabaseConverter::decryptWithHexKey(const QString& path, const QString& hexKey)
{
    if (!canOpenWithHexKey(path, hexKey)) {
        return false;
    }
    decryptDatabase(path, hexKey);
    return true;
}

void LegacyDatabaseConverter::decryptDatabase(const QString& path, const QString& hexKey)
{
    {
        // The handle closes when this scope ends, also when a step throws.
        const auto connection = openDirect(path);
        connection->executeScript(hexKeyPragma(hexKey));
        connection->query(probeSql);
        connection->executeScript(QStringLiteral("PRAGMA wal_checkpoint(FULL);"));
        connection->query(QStringLiteral("PRAGMA journal_mode = DELETE;"));
        connection->executeScript(QStringLiteral("PRAGMA rekey = '';"));
    }
    if (!canOpenPlaintext(path)) {
        throw StateError(QStringLiteral("The local database could not be decrypted to plaintext."));
    }
}

} // namespace quillory
