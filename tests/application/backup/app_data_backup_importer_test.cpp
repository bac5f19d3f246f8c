/*
 * Runs the import of a backup ZIP over an open library and checks what is on disk afterwards, both
 * for archives that are refused and for imports that succeed or fail partway. The fixture holds a
 * seeded live library, a separate folder where archives are built, and a recording of the process
 * log. A test builds an archive, runs an importer on it and compares the storage tree, the log or
 * the restore marker beside the root. The exception type matters: AppStorageException means a
 * refusal with the live database still open, AppDataImportException a failure after it was closed.
 * After a successful import the live database object no longer answers, so tests open the imported
 * file with their own connection.
 */
#include "application/services/backup/app_data_backup_importer.h"

#include "application/services/account/current_account_source.h"
#include "application/services/library_wipe/local_whole_database_wipe_service.h"
#include "application/services/sync/local_restore_reset_marker_store.h"
#include "backup_test_library.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "infrastructure/storage/app_data_backup_exporter.h"
#include "infrastructure/storage/app_data_import_exception.h"
#include "infrastructure/storage/app_storage_exception.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QLockFile>
#include <QRegularExpression>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace quillory {
namespace {

using testing::runToCompletion;
using testing::ZipEntry;

// A test signs in by setting accountId before it runs the import; left unset, it stands for nobody
// signed in.
class FakeAccountSource final : public CurrentAccountSource {
public:
    std::optional<QString> currentAccountId() const override { return accountId; }
    std::optional<QString> accountId;
};

// A constant id lets the marker text and the lock's owner be compared literally.
class FixedIdGenerator final : public IdGenerator {
public:
    QString newId() override { return QStringLiteral("11111111-2222-4333-8444-555555555555"); }
};

// QUILLORY_DATABASE_TEST_DATA_DIR has to be a string literal, because the compiler joins it to the
// slash.
QString libraryFixture(const char* name)
{
    QFile file(QStringLiteral(QUILLORY_DATABASE_TEST_DATA_DIR "/") + QString::fromLatin1(name));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

class AppDataBackupImporterTest : public ::testing::Test {
protected:
    // The log and the earlier backup are there because an import has to carry them over, while the
    // seeded rows and attachment have to disappear with the old library.
    AppDataBackupImporterTest()
        : markers(live.layout())
    {
        live.seedContent(QStringLiteral("live"));
        live.writeFile(QStringLiteral("logs/quillory.log"), "live log");
        live.writeFile(QStringLiteral("Quillory Safety Backups/quillory_backup_earlier.zip"), "earlier safety backup");
    }

    // A test replaces the rename step or the free-space query by filling in the matching seam.
    AppDataBackupImporter importer(AppDataBackupImporter::Seams seams = {})
    {
        return AppDataBackupImporter(live.database(), live.layout(), markers, account, ids, live.clock(),
                                     std::move(seams));
    }

    // A real backup of another library, with sync bookkeeping that the import must drop.
    QString sourceBackup()
    {
        testing::BackupTestLibrary source(QStringLiteral("Elsewhere"));
        source.seedContent(QStringLiteral("source"));
        // One project, one conversation and the dialog inside that conversation belong to archived
        // items, so of two rows in each of these tables the marker must count one. The sync_state,
        // pending_mutations and lock rows belong to another account, and none of them may survive
        // the import.
        source.exec(QStringLiteral(
            "INSERT INTO projects (id, name, normalized_name, created_at, updated_at, archived_at) VALUES "
            "('old', 'Old', 'old', 1, 1, 5);"
            "INSERT INTO conversations (id, project_id, created_at, updated_at, last_activity_at, archived_at) "
            "VALUES ('shelved', 'source-project', 1, 1, 1, 9);"
            "INSERT INTO dialogs (id, conversation_id, created_at, updated_at) VALUES ('shelved-1', 'shelved', 1, 1);"
            "INSERT INTO snippets (id, title, content, created_at, updated_at) VALUES ('s1', 'S', 'C', 1, 1);"
            "INSERT INTO sync_state (account_id, created_at, updated_at) VALUES ('someone', 1, 1);"
            "INSERT INTO pending_mutations (client_mutation_id, entity_type, entity_id, operation, "
            "changed_fields_json, local_enqueue_seq, created_at, updated_at) "
            "VALUES ('m1', 'dialog', 'source-prompt', 'update', '{}', 3, 1, 1);"
            "INSERT INTO local_library_operation_locks VALUES ('exclusive_library_mutation', 'restore_reset', "
            "'someone', 'x', 1);"));
        AppDataBackupExporter exporter(source.database(), source.layout(), source.clock());
        const QString archive = runToCompletion(exporter.createBackupInDirectory(archives.path())).archivePath;
        // Closed only after the export, which works through this same database object.
        runToCompletion(source.database().close());
        return archive;
    }

    // A database file made by the given SQL, for hand-made archives.
    QByteArray databaseBytes(const QString& sql)
    {
        const QString path = archives.filePath(QStringLiteral("made.sqlite"));
        // The file name is the same on each call, so the previous database has to go first or the
        // script would run on top of its tables.
        QFile::remove(path);
        {
            // The inner scope closes the connection before the file is read back, so the returned
            // bytes are those of a finished database.
            SqliteConnection connection(path);
            connection.executeScript(sql);
        }
        return testing::readAll(path);
    }
    // Hardly any columns, which is enough for archives that are meant to be refused. A case passes
    // its one offending statement as extraSql.
    QByteArray minimalLibrary(const QString& extraSql = QString())
    {
        return databaseBytes(QStringLiteral("CREATE TABLE projects (id TEXT); CREATE TABLE conversations (id TEXT);"
                                            "CREATE TABLE dialogs (id TEXT, conversation_id TEXT);") +
                             extraSql);
    }

    QString zip(const std::vector<ZipEntry>& entries)
    {
        // The counter gives each archive a new name, starting with hand-made-1.zip, so one test
        // can build several without overwriting.
        const QString path = archives.filePath(QStringLiteral("hand-made-%1.zip").arg(++zips));
        testing::writeZip(path, entries);
        return path;
    }

    // Looks beside the storage root, where the import keeps its work folders and marker. Hidden is
    // needed because the names start with a dot. The marker file fits both patterns but is listed
    // once. A refusal must give an empty list, a finished import the marker alone.
    QStringList leftovers() const
    {
        return QDir(live.parentPath())
            .entryList({QStringLiteral(".quillory_restore_*"), QStringLiteral(".quillory_restore_reset_marker*")},
                       QDir::AllEntries | QDir::Hidden);
    }

    // Must stay declared before markers, which the constructor initialises from this library's
    // layout.
    testing::BackupTestLibrary live;
    // A root of its own, so building archives never alters the live tree that tests compare.
    testing::TemporaryStorageRoot archives;
    // Attaches to the process-wide logger, so it sees what the importer logs without being handed
    // to it.
    testing::ProcessLogRecording log;
    LocalRestoreResetMarkerStore markers;
    FakeAccountSource account;
    FixedIdGenerator ids;
    int zips = 0;
};

// Each case pairs an archive with the message it must be refused with. All cases share one live
// library and one snapshot, so a change left by an earlier case would also show in the later ones.
TEST_F(AppDataBackupImporterTest, RefusalsLeaveTheLiveLibraryAsItWas)
{
    const QByteArray library = minimalLibrary();
    // 64 entries of 16 MiB make 1 GiB of expanded data.
    constexpr qint64 kBombEntryBytes = 16 * 1024 * 1024;
    struct Case {
        const char* name;
        // A function, so the archive is built inside the loop, after the snapshot and just before
        // its import.
        std::function<QString()> archive;
        // Compared as a prefix, so a case can leave open the detail that follows it.
        QString message;
        // Left empty by the cases that don't depend on disk space.
        std::function<qint64(const QString&)> freeSpace;
    };
    const std::vector<Case> cases = {
        {"an empty archive",
         [&] {
             // Only the end-of-directory record, as zip tools write an archive without entries.
             const QString path = archives.filePath(QStringLiteral("empty.zip"));
             QFile file(path);
             file.open(QIODevice::WriteOnly);
             // Four signature bytes and eighteen zeros give the 22 bytes of an end record that
             // lists no entries and has no comment.
             file.write(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
             return path;
         },
         QStringLiteral("The selected backup ZIP is empty.")},
        {"two top folders",
         [&] {
             return zip({{"A/data.sqlite", library}, {"B/notes.txt", "x"}});
         },
         QStringLiteral("The selected backup ZIP must contain one Quillory app directory.")},
        {"a file beside the top folder",
         [&] {
             return zip({{"A/data.sqlite", library}, {"readme.txt", "x"}});
         },
         QStringLiteral("The selected backup ZIP must contain one Quillory app directory.")},
        {"live write-ahead file",
         [&] {
             return zip({{"A/data.sqlite", library}, {"A/data.sqlite-wal", "wal"}});
         },
         QStringLiteral("The selected backup ZIP contains live SQLite WAL files and cannot be imported safely.")},
        {"a name that climbs out",
         [&] {
             // The sound database is there so that only the second name can be the reason for the
             // refusal.
             return zip({{"A/data.sqlite", library}, {"../x", "x"}});
         },
         QStringLiteral("The selected backup ZIP has an invalid file layout.")},
        {"a name that climbs out after the top folder",
         [&] {
             // This starts inside the one top folder, yet resolves to ../x. Looking at the first
             // path component alone would let it through.
             return zip({{"A/data.sqlite", library}, {"A/../../x", "x"}});
         },
         QStringLiteral("The selected backup ZIP has an invalid file layout.")},
        {"an absolute name",
         [&] {
             return zip({{"A/data.sqlite", library}, {"/tmp/x", "x"}});
         },
         QStringLiteral("The selected backup ZIP has an invalid file layout.")},
        {"a drive letter",
         [&] {
             // The entry is named C:\x, which POSIX systems would take as an ordinary file name;
             // it must be refused there too.
             return zip({{"A/data.sqlite", library}, {"C:\\x", "x"}});
         },
         QStringLiteral("The selected backup ZIP has an invalid file layout.")},
        {"a symbolic link",
         [&] {
             // For a symbolic link the entry's content is the link target, here a path outside the
             // library.
             return zip(
                 {{"A/data.sqlite", library}, {"A/attachments/escape", "/etc/passwd", ZipEntry::Kind::symbolicLink}});
         },
         QStringLiteral("The selected backup ZIP contains unsupported symbolic links.")},
        {"no database",
         [&] {
             return zip({{"A/attachments/x.png", "x"}});
         },
         QStringLiteral("The selected backup ZIP is missing data.sqlite.")},
        {"an empty database",
         [&] {
             // SQLite opens a zero-length file as a new, empty database without an error, so this
             // case can't count on SQLite to object.
             return zip({{"A/data.sqlite", ""}});
         },
         QStringLiteral("The selected backup ZIP contains an empty data.sqlite file.")},
        {"a file that is no database",
         [&] {
             // The text after the colon is SQLite's own, raised because the file lacks its header.
             return zip({{"A/data.sqlite", QByteArray(4096, 'x')}});
         },
         QStringLiteral("The selected backup ZIP contains a data.sqlite file that cannot be validated: file is not a "
                        "database")},
        {"another program's database",
         [&] {
             // A sound SQLite file, but with none of the library's tables.
             return zip({{"A/data.sqlite", databaseBytes(QStringLiteral("CREATE TABLE t (x);"))}});
         },
         QStringLiteral("The selected backup ZIP does not look like a Quillory backup.")},
        {"a database with a trigger",
         [&] {
             // Once imported, such a trigger would run on the next insert into dialogs and empty
             // the projects table.
             return zip(
                 {{"A/data.sqlite", minimalLibrary(QStringLiteral("CREATE TRIGGER spy AFTER INSERT ON dialogs BEGIN "
                                                                  "DELETE FROM projects; END;"))}});
         },
         QStringLiteral("The selected backup ZIP contains database triggers or views that Quillory does not use and "
                        "cannot be imported safely.")},
        {"a database with a view",
         [&] {
             return zip({{"A/data.sqlite", minimalLibrary(QStringLiteral("CREATE VIEW v AS SELECT 1;"))}});
         },
         QStringLiteral("The selected backup ZIP contains database triggers or views that Quillory does not use and "
                        "cannot be imported safely.")},
        {"a 1 MB archive that expands to 1 GB",
         [&] {
             const QString path = archives.filePath(QStringLiteral("bomb.zip"));
             // The declared size equals the real one here, so the expansion is visible from the
             // archive's directory alone.
             testing::writeZipBomb(path, library, 64, kBombEntryBytes, kBombEntryBytes);
             // Guards the case itself: 1 GiB out of less than 2 MiB is an expansion of more than
             // 512 times.
             EXPECT_LT(QFileInfo(path).size(), 2 * 1024 * 1024);
             return path;
         },
         QStringLiteral("The selected backup ZIP expands to far more data than it holds and cannot be imported "
                        "safely.")},
        {"an archive that hides how far it expands",
         [&] {
             const QString path = archives.filePath(QStringLiteral("lying-bomb.zip"));
             // Each entry claims to expand to 1 byte, so the 64 add only 64 bytes to the declared
             // total and a check of declared sizes sees nothing odd. The refusal then comes as an
             // invalid ZIP.
             testing::writeZipBomb(path, library, 64, kBombEntryBytes, 1);
             return path;
         },
         QStringLiteral("The selected file is not a valid Quillory backup ZIP: ")},
        {"a disk too small",
         [&] {
             // Stored without compression, so the archive doesn't expand and only the reported
             // 1024 free bytes can be the cause.
             return zip({{"A/data.sqlite", library, ZipEntry::Kind::file, 0}});
         },
         QStringLiteral("There is not enough free disk space to import the selected backup ZIP."),
         [](const QString&) { return qint64{1024}; }},
        {"not a ZIP at all",
         [&] {
             const QString path = archives.filePath(QStringLiteral("plain.zip"));
             QFile file(path);
             file.open(QIODevice::WriteOnly);
             file.write("this is not a zip archive");
             return path;
         },
         QStringLiteral("The selected file is not a valid Quillory backup ZIP: the file is not a ZIP archive, or it "
                        "is damaged or incomplete")},
        {"a backup cut short",
         [&] {
             const QString path = archives.filePath(QStringLiteral("cut.zip"));
             const QByteArray whole = testing::readAll(sourceBackup());
             QFile file(path);
             file.open(QIODevice::WriteOnly);
             // A ZIP keeps its directory at the end, so the first half has lost it.
             file.write(whole.left(whole.size() / 2));
             return path;
         },
         QStringLiteral("The selected file is not a valid Quillory backup ZIP: the file is not a ZIP archive, or it "
                        "is damaged or incomplete")},
        {"a blank path", [] { return QStringLiteral("  "); }, QStringLiteral("Choose a backup ZIP file to import.")},
        {"a missing file", [&] { return archives.filePath(QStringLiteral("gone.zip")); },
         QStringLiteral("The selected backup ZIP file is no longer available.")},
    };
    // The write-ahead log is part of this snapshot, so even a single write to the live database
    // would show up.
    const QMap<QString, QByteArray> before = testing::treeContents(live.rootPath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppDataBackupImporter::Seams seams;
        seams.freeSpace = c.freeSpace;
        AppDataBackupImporter subject = importer(seams);
        const QString archive = c.archive();
        // Building the archive may log as well, for example through the exporter; from here on
        // only the import's own entries count.
        log.clear();
        try {
            runToCompletion(subject.importBackupArchive(archive));
            ADD_FAILURE() << "imported";
        } catch (const AppDataImportException& error) {
            // This type says the live database was already closed, which a refusal must never do,
            // so it fails the case whatever its message.
            ADD_FAILURE() << "closed the live database: " << error.message().toStdString();
        } catch (const AppStorageException& error) {
            EXPECT_TRUE(error.message().startsWith(c.message)) << error.message().toStdString();
            // The cause in words, never an archive library's number.
            EXPECT_FALSE(error.message().contains(QRegularExpression(QStringLiteral("error -?\\d"))))
                << error.message().toStdString();
            // What the user is shown is in the log once, with the archive it is about.
            const std::vector<AppLogEntry> logged = log.failures();
            // Asserted, since front() below needs an entry; a wrong count ends the whole test
            // rather than this case.
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_EQ(logged.front().level, AppLogLevel::warning);
            EXPECT_EQ(logged.front().category, QStringLiteral("storage"));
            EXPECT_EQ(logged.front().error, error.message());
            // The log holds the path trimmed and cleaned, so the expected value goes through the
            // same steps.
            EXPECT_EQ(logged.front().details["archivePath"].get<std::string>(),
                      QDir::cleanPath(archive.trimmed()).toStdString());
        }
        EXPECT_EQ(testing::treeContents(live.rootPath()), before);
        EXPECT_EQ(leftovers(), QStringList());
        // Reads through the live database object, which shows that it's still open and still has
        // its one seeded dialog.
        EXPECT_EQ(live.scalar(QStringLiteral("SELECT COUNT(*) FROM dialogs")), 1);
    }
}

TEST_F(AppDataBackupImporterTest, SignedInImportReplacesTheLibraryAndArmsTheRestore)
{
    // The surrounding spaces must be gone in both the marker and the lock row.
    account.accountId = QStringLiteral(" account-1 ");
    const QString archive = sourceBackup();
    const QByteArray archiveBytes = testing::readAll(archive);
    const qint64 archiveTime = QFileInfo(archive).lastModified().toMSecsSinceEpoch();

    const AppDataImportResult result = runToCompletion(importer().importBackupArchive(archive));

    EXPECT_EQ(result.archiveFileName, QFileInfo(archive).fileName());
    EXPECT_THROW(live.scalar(QStringLiteral("SELECT 1")), QuilloryError) << "the live database is closed";
    EXPECT_EQ(leftovers(), QStringList{QStringLiteral(".quillory_restore_reset_marker.json")});

    // Compared as text, so key order and the lack of spaces count too. Each expected count is 1:
    // the archived project and conversation are left out, and so is the dialog in the archived
    // conversation. The fingerprint is the SHA-256 of the whole ZIP file, and the creation time is
    // the file's modification time in UTC.
    const QString expectedMarker =
        QStringLiteral(R"({"restoreResetRequired":true,"clientRestoreId":"11111111-2222-4333-8444-555555555555",)"
                       R"("phase":"LOCAL_REPLACED_BACKEND_RESET_REQUIRED",)"
                       R"("expectedCounts":{"projects":1,"conversations":1,"dialogs":1,"snippets":1},)"
                       R"("accountId":"account-1","backupFingerprint":"sha256:%1","backupCreatedAt":"%2",)"
                       R"("restoreId":null,"syncGenerationId":null,"failureReason":null})")
            .arg(QString::fromLatin1(QCryptographicHash::hash(archiveBytes, QCryptographicHash::Sha256).toHex()),
                 QDateTime::fromMSecsSinceEpoch(archiveTime, Qt::UTC).toString(Qt::ISODateWithMs));
    // Checks the expected text itself: the time must have three millisecond digits and end in Z.
    EXPECT_TRUE(expectedMarker.contains(QRegularExpression(QStringLiteral(R"("backupCreatedAt":"[^"]+\.\d{3}Z")"))));
    EXPECT_EQ(QString::fromUtf8(testing::readAll(markers.markerFilePath())), expectedMarker);

    SqliteConnection imported(live.layout().databaseFilePath());
    EXPECT_EQ(imported.userVersion(), 16);
    EXPECT_EQ(imported.queryScalar(QStringLiteral("SELECT draft_text FROM dialogs WHERE id = 'source-prompt'")),
              SqlValue(QStringLiteral("words of source")));
    const SqlRows locks = imported.query(
        QStringLiteral("SELECT lock_key, operation, account_id, owner_id FROM local_library_operation_locks"));
    // The backup brought a lock row with the same key for another account. One row with the new
    // values means it was replaced, not kept.
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_EQ(locks.front().text(QStringLiteral("lock_key")), QStringLiteral("exclusive_library_mutation"));
    EXPECT_EQ(locks.front().text(QStringLiteral("operation")), QStringLiteral("restore_reset"));
    EXPECT_EQ(locks.front().text(QStringLiteral("account_id")), QStringLiteral("account-1"));
    // The same id as clientRestoreId in the marker, which ties the lock to this restore.
    EXPECT_EQ(locks.front().text(QStringLiteral("owner_id")), QStringLiteral("11111111-2222-4333-8444-555555555555"));
    // Every table of the program's one list of the sync bookkeeping is emptied.
    for (const QString& table : LocalWholeDatabaseWipeService::syncTables()) {
        EXPECT_EQ(imported.queryScalar(QStringLiteral("SELECT COUNT(*) FROM ") + table), SqlValue(qint64{0}))
            << table.toStdString();
    }
    // The previous library is gone, its safety backups and the running program's log are not.
    EXPECT_TRUE(QFileInfo::exists(QDir(live.rootPath()).filePath(QStringLiteral("attachments/ab/source.png"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(live.rootPath()).filePath(QStringLiteral("attachments/ab/live.png"))));
    EXPECT_EQ(testing::readAll(QDir(live.rootPath()).filePath(QStringLiteral("logs/quillory.log"))),
              QByteArray("live log"));
    EXPECT_EQ(
        testing::readAll(
            QDir(live.rootPath()).filePath(QStringLiteral("Quillory Safety Backups/quillory_backup_earlier.zip"))),
        QByteArray("earlier safety backup"));
}

// A backup made by an earlier version carries the lock and the log of the program that made it,
// and a backup from another machine that machine's sync device identifier; the running program
// keeps its own lock, log and identifier.
TEST_F(AppDataBackupImporterTest, TheRunningProgramKeepsItsLockItsLogAndItsDeviceIdentity)
{
    live.writeFile(QStringLiteral("preferences.json"), R"({"sync_push.device_id":"device-here"})");
    const QString lockPath = QDir(live.rootPath()).filePath(QStringLiteral("instance.lock"));
    QLockFile lock(lockPath);
    // Held until the test ends, as a running program would hold it during an import.
    ASSERT_TRUE(lock.tryLock(0));
    // The inode tells whether it's the very same file, where equal content could also be a copy. 0
    // stands for a path that can't be read.
    const auto inodeOf = [](const QString& path) {
        struct stat status {};
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : ino_t{0};
    };
    const ino_t heldLock = inodeOf(lockPath);
    const QString archive =
        zip({{"Old/", {}, ZipEntry::Kind::directory},
             {"Old/data.sqlite", databaseBytes(libraryFixture("library_v1.sql"))},
             {"Old/instance.lock", "999999\nquillory\nelsewhere\n"},
             {"Old/logs/quillory.log", "another program's session"},
             {"Old/preferences.json", R"({"app.theme":"dark","sync_push.device_id":"device-elsewhere"})"}});
    // The import renames twice: the live root out of the way, then the prepared root into its
    // place.
    int renames = 0;
    AppDataBackupImporter::Seams seams;
    seams.rename = [&](const QString& from, const QString& to) {
        // The imported root comes with the held lock, not the archive's.
        if (++renames == 2) {
            EXPECT_EQ(inodeOf(QDir(from).filePath(QStringLiteral("instance.lock"))), heldLock);
        }
        // A rename within one file system keeps the inodes, so the check after the import can
        // still recognise the lock file.
        std::filesystem::rename(from.toStdString(), to.toStdString());
    };

    runToCompletion(importer(seams).importBackupArchive(archive));

    EXPECT_EQ(renames, 2);
    EXPECT_EQ(inodeOf(lockPath), heldLock);
    EXPECT_EQ(testing::readAll(QDir(live.rootPath()).filePath(QStringLiteral("logs/quillory.log"))),
              QByteArray("live log"));
    EXPECT_EQ(leftovers(), QStringList{QStringLiteral(".quillory_restore_reset_marker.json")});
    const JsonFilePreferenceStore preferences(QDir(live.rootPath()).filePath(QStringLiteral("preferences.json")));
    // The two preference files are combined: the device identifier stays the live one, while the
    // theme comes from the archive.
    EXPECT_EQ(preferences.getString(QStringLiteral("sync_push.device_id")), QStringLiteral("device-here"));
    EXPECT_EQ(preferences.getString(QStringLiteral("app.theme")), QStringLiteral("dark"));
}

TEST_F(AppDataBackupImporterTest, SignedOutImportTakesNoLockAndNamesNoAccount)
{
    const QString archive = sourceBackup();
    runToCompletion(importer().importBackupArchive(archive));
    const std::optional<RestoreResetMarker> marker = runToCompletion(markers.read());
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->accountId, std::nullopt);
    // A marker without an account must still count as runnable.
    EXPECT_TRUE(marker->isRunnable());
    SqliteConnection imported(live.layout().databaseFilePath());
    // The backup carries a lock of its own, so zero also shows that this row was dropped.
    EXPECT_EQ(imported.queryScalar(QStringLiteral("SELECT COUNT(*) FROM local_library_operation_locks")),
              SqlValue(qint64{0}));
}

TEST_F(AppDataBackupImporterTest, AFailedSecondRenamePutsThePreviousLibraryBack)
{
    account.accountId = QStringLiteral("account-1");
    const QString archive = sourceBackup();
    // Moves the write-ahead log into the database file before the snapshot; otherwise closing the
    // database during the import could change data.sqlite and spoil the comparison.
    runToCompletion(live.database().checkpoint());
    const QMap<QString, QByteArray> before = testing::treeContents(live.rootPath(), true);
    int renames = 0;
    AppDataBackupImporter::Seams seams;
    seams.rename = [&renames](const QString& from, const QString& to) {
        // The first call really moves the live root, so there is something to undo. Calls after
        // the second work again.
        if (++renames == 2) {
            throw AppStorageException(QStringLiteral("Could not move the imported library into place."));
        }
        std::filesystem::rename(from.toStdString(), to.toStdString());
    };
    try {
        runToCompletion(importer(seams).importBackupArchive(archive));
        ADD_FAILURE() << "imported";
    } catch (const AppDataImportException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Could not move the imported library into place."));
        // True even though the files are back in place, because the database was closed before the
        // renames.
        EXPECT_TRUE(error.currentDatabaseWasClosed());
    }
    EXPECT_EQ(testing::treeContents(live.rootPath(), true), before);
    // The marker must be gone as well, or it would announce a restore that never took place.
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(AppDataBackupImporterTest, ABackupOfAnOldVersionIsMigratedOnImport)
{
    // Mixes an explicit folder entry, an old schema and backslash separators; a1.png must still
    // land in attachments/ab.
    const QString archive = zip({{"Old/", {}, ZipEntry::Kind::directory},
                                 {"Old/data.sqlite", databaseBytes(libraryFixture("library_v1.sql"))},
                                 {"Old\\attachments\\ab\\a1.png", "png"},
                                 // Only beside the database is a write-ahead file a live one.
                                 {"Old/attachments/data.sqlite-wal", "an attachment's name"}});
    runToCompletion(importer().importBackupArchive(archive));
    SqliteConnection imported(live.layout().databaseFilePath());
    EXPECT_EQ(imported.userVersion(), 16);
    EXPECT_EQ(imported.queryScalar(QStringLiteral("SELECT status FROM conversations WHERE id = 'rejected'")),
              SqlValue(QStringLiteral("REJECTED")));
    EXPECT_TRUE(QFileInfo::exists(QDir(live.rootPath()).filePath(QStringLiteral("attachments/ab/a1.png"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(live.rootPath()).filePath(QStringLiteral("attachments/data.sqlite-wal"))));
    // The archive has no thumbnails folder, so the import has to create it.
    EXPECT_TRUE(QFileInfo(QDir(live.rootPath()).filePath(QStringLiteral("thumbnails"))).isDir());
}

} // namespace
} // namespace quillory
