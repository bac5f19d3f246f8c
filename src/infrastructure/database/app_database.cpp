#include "infrastructure/database/app_database.h"

#include "infrastructure/database/damaged_library_file_error.h"
#include "infrastructure/database/open_app_database_connection.h"
#include "infrastructure/database/schema_migrations.h"
#include "infrastructure/repositories/search_repository.h"

#include <QFileInfo>

namespace quillory {

AppDatabase::AppDatabase(const QString& path, const Clock& clock)
    : AppDatabase(path, clock, Options())
{
}

AppDatabase::AppDatabase(const QString& path, const Clock& clock, Options options)
{
    DatabaseConnectionSetup setup;
    setup.onOpen = [clock = &clock, upgrade = std::move(options.upgrade)](SqliteConnection& connection) {
        // Before the first read, so that SQLite keeps the write-ahead log's index in this process's
        // memory instead of a shared "-shm" file mapped into it: a file system gone read-only (or a
        // truncated "-shm") under a mapped index kills the process with SIGBUS, whereas a failed
        // write is an error the program can report. Only this connection ever opens the library
        // (one process per storage root, one worker per database), so holding the file
        // exclusively until it closes takes nothing from anyone.
        connection.executeScript(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE;"));
        // A log left beside the file means that the last session never closed it (a crash, a kill,
        // or the file replaced under the program): replaying it is where a file can meet a log
        // that is not its own. A clean close folds the log in and removes it, and the check reads
        // the whole file (seconds for a large library), so a clean start goes without it.
        if (QFileInfo(connection.path() + QStringLiteral("-wal")).size() > 0) {
            AppSchema::checkStructure(connection);
        }
        // No upgrade step makes a table that a file's version already had: a file without one
        // would open, and every read of that table would fail from then on.
        const int storedVersion = connection.userVersion();
        if (storedVersion > 0 && storedVersion <= AppSchema::schemaVersion) {
            if (const QStringList missing = SchemaMigrations::missingTables(connection, storedVersion);
                !missing.isEmpty()) {
                throw DamagedLibraryFileError(
                    QStringLiteral("The library file lacks tables that its schema version %1 has: %2.")
                        .arg(storedVersion)
                        .arg(missing.join(QStringLiteral(", "))));
            }
        }
        AppSchema::openingSequence(connection, clock->nowMs(), upgrade, SearchRepository::completeIndexAtOpening);
    };
    setup.deletePropagation = AppSchema::deletePropagationRules();
    setup.defensive = options.defensive;
    connection_ = openAppDatabaseConnection(path, std::move(setup));
}

AppDatabase::~AppDatabase() = default;

QCoro::Task<> AppDatabase::checkpoint()
{
    return connection_->checkpoint();
}

QCoro::Task<> AppDatabase::close()
{
    return connection_->close();
}

QCoro::Task<QString> AppDatabase::writeBack(LibraryWriteBackPlace place)
{
    return connection_->writeBack(place);
}

} // namespace quillory
