/*
 * Runs the backup exporter against a real library on disk and checks the archive, the messages and
 * what stays behind after a failure. The fixture seeds a library and an empty destination folder;
 * most tests then back up through the exporter and list the folder or the ZIP entries. A manual
 * clock drives the archive names, so time moves only when a test advances it. The last test builds
 * its own library on a small mounted file system in order to fill it up.
 */
#include "infrastructure/storage/app_data_backup_exporter.h"

#include "backup_test_library.h"
#include "infrastructure/storage/app_data_safety_backup_service.h"
#include "infrastructure/storage/app_storage_exception.h"
#include "support/small_file_system.h"

#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::runToCompletion;

// The exporter is built from the library's database, layout and clock, so it has to stay declared
// after the library: members are constructed in declaration order and destroyed in reverse.
class AppDataBackupExporterTest : public ::testing::Test {
protected:
    AppDataBackupExporterTest()
        : exporter(library.database(), library.layout(), library.clock())
    {
        library.seedContent(QStringLiteral("live"));
        QDir().mkpath(destination.path());
    }

    AppDataBackupResult backUp(const QString& folder)
    {
        return runToCompletion(exporter.createBackupInDirectory(folder));
    }

    // Returns the message of a storage failure, or a marker text that matches no expected message
    // when the backup succeeds. Exceptions of other types pass through and fail the test.
    QString failureOf(const QString& folder)
    {
        try {
            backUp(folder);
        } catch (const AppStorageException& error) {
            return error.message();
        }
        return QStringLiteral("<no failure>");
    }

    testing::ProcessLogRecording log;
    testing::BackupTestLibrary library;
    testing::TemporaryStorageRoot destination;
    AppDataBackupExporter exporter;
};

TEST_F(AppDataBackupExporterTest, ArchivesTheRootUnderOneTopFolderWithTheSnapshotLast)
{
    // Entries are left out by their place in the root, not by name alone. This file and the logs
    // folder below must be archived although they share names with the database and the log
    // folder.
    library.writeFile(QStringLiteral("attachments/cd/data.sqlite"), "just a file called like the database");
    // The running process's own entries: a library restored from the archive must not come with
    // them (another program's lock, another session's log).
    library.writeFile(QStringLiteral("logs/quillory.log"), "log line");
    library.writeFile(QStringLiteral("instance.lock"), "12345\nquillory\nhost\n");
    library.writeFile(QStringLiteral("attachments/cd/logs/a.txt"), "an attachment folder may be called logs");
    library.writeFile(QStringLiteral("Quillory Safety Backups/quillory_backup_old.zip"), "earlier backup");
    // A symbolic link in the root must not be followed or stored; it is absent from the entry list
    // below.
    QFile::link(library.layout().databaseFilePath(), QDir(library.rootPath()).filePath(QStringLiteral("link.sqlite")));
    // Written after the seeding, so finding this text in the archive shows that the snapshot holds
    // the latest committed state.
    library.exec(QStringLiteral("UPDATE dialogs SET draft_text = 'as of the snapshot'"));

    // Blanks around the folder and a trailing slash must be dropped, as the path compared below
    // has neither.
    const AppDataBackupResult result = backUp(QStringLiteral("  ") + destination.path() + QStringLiteral("/  "));

    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^quillory_backup_\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}_\\d{3}\\.zip$"))
            .match(result.archiveFileName)
            .hasMatch());
    EXPECT_EQ(result.archiveFileName, QStringLiteral("quillory_backup_") +
                                          QDateTime::fromMSecsSinceEpoch(library.clock().nowMs())
                                              .toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss_zzz")) +
                                          QStringLiteral(".zip"));
    EXPECT_EQ(result.archivePath, destination.filePath(result.archiveFileName));
    // Hidden entries are listed as well, so a leftover temporary file would show up here.
    EXPECT_EQ(QDir(destination.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{result.archiveFileName});
    // The order matters too: the database snapshot comes after all attachments.
    EXPECT_EQ(testing::zipEntryNames(result.archivePath), (QStringList{
                                                              QStringLiteral("Quillory/attachments/"),
                                                              QStringLiteral("Quillory/attachments/ab/"),
                                                              QStringLiteral("Quillory/attachments/ab/live.png"),
                                                              QStringLiteral("Quillory/attachments/cd/"),
                                                              QStringLiteral("Quillory/attachments/cd/data.sqlite"),
                                                              QStringLiteral("Quillory/attachments/cd/logs/"),
                                                              QStringLiteral("Quillory/attachments/cd/logs/a.txt"),
                                                              QStringLiteral("Quillory/data.sqlite"),
                                                          }));

    // Standard tools read it, and the snapshot holds the library as stored.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-q"), result.archivePath, QStringLiteral("-d"),
                                          destination.filePath(QStringLiteral("out"))});
    // The checks on name and entries have already run by now, so a machine without unzip skips
    // only the extraction.
    if (!unzip.waitForStarted()) {
        GTEST_SKIP() << "unzip is not installed";
    }
    ASSERT_TRUE(unzip.waitForFinished());
    ASSERT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardError().toStdString();
    SqliteConnection snapshot(destination.filePath(QStringLiteral("out/Quillory/data.sqlite")),
                              SqliteConnection::OpenMode::ReadOnly);
    EXPECT_EQ(snapshot.queryScalar(QStringLiteral("SELECT draft_text FROM dialogs")),
              SqlValue(QStringLiteral("as of the snapshot")));
    EXPECT_EQ(testing::readAll(destination.filePath(QStringLiteral("out/Quillory/attachments/ab/live.png"))),
              QByteArray("png bytes of live"));
}

TEST_F(AppDataBackupExporterTest, RefusesWithoutLeavingAnythingBehind)
{
    // The clock stands still from here on, so a further backup into this folder would get the same
    // name. The last case relies on that.
    const QString taken = backUp(destination.path()).archiveFileName;
    struct Case {
        const char* name;
        QString folder;
        QString message;
    };
    const Case cases[] = {
        {"blank destination", QStringLiteral("   "),
         QStringLiteral("Choose a destination folder for the backup archive.")},
        {"missing destination", destination.filePath(QStringLiteral("gone")),
         QStringLiteral("The selected backup destination is no longer available.")},
        {"a backup of the same name", destination.path(),
         QStringLiteral("A backup archive named ") + taken + QStringLiteral(" already exists in the selected folder.")},
    };
    // Kept to show that a refused backup leaves the existing archive byte for byte as it was.
    const QByteArray first = testing::readAll(destination.filePath(taken));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the entries of the case before, so that exactly one failure can be expected.
        log.clear();
        EXPECT_EQ(failureOf(c.folder), c.message);
        // What the user is shown is in the log once.
        const std::vector<AppLogEntry> logged = log.failures();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged.front().level, AppLogLevel::warning);
        EXPECT_EQ(logged.front().category, QStringLiteral("storage"));
        EXPECT_EQ(logged.front().error, c.message);
        EXPECT_EQ(QDir(destination.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{taken});
        EXPECT_EQ(testing::readAll(destination.filePath(taken)), first);
    }
}

TEST_F(AppDataBackupExporterTest, AnArchiveThatFailsHalfWayLeavesNoFileBehind)
{
    library.writeFile(QStringLiteral("attachments/ef/big.bin"), QByteArray(1024 * 1024, 'x'));
    // Lets a progress report of 0 pass and throws at the first one after some data is done. The
    // exception comes from the callback, so it must travel out through the exporter, which still
    // has to log it and remove the partial archive.
    auto failHalfWay = [](qint64 done, qint64) {
        if (done > 0) {
            throw std::runtime_error("disk full");
        }
    };
    log.clear();
    EXPECT_THROW(runToCompletion(exporter.createBackupInDirectory(destination.path(), failHalfWay)),
                 std::runtime_error);
    const std::vector<AppLogEntry> logged = log.failures();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged.front().level, AppLogLevel::error);
    EXPECT_EQ(logged.front().details["destinationDirectoryPath"].get<std::string>(), destination.path().toStdString());
    EXPECT_EQ(QDir(destination.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
}

TEST_F(AppDataBackupExporterTest, AQuoteInTheFolderNameReachesSQLiteAsData)
{
    // The first quote would end a SQL string literal if the path were pasted into a statement, and
    // the rest would then run as SQL.
    const QString folder = destination.filePath(QStringLiteral("it's here'; DROP TABLE dialogs; --"));
    QDir().mkpath(folder);
    const AppDataBackupResult result = backUp(folder);
    EXPECT_TRUE(QFileInfo::exists(result.archivePath));
    // The table still exists and holds its one seeded dialog.
    EXPECT_EQ(library.scalar(QStringLiteral("SELECT COUNT(*) FROM dialogs")), 1);
}

TEST_F(AppDataBackupExporterTest, SafetyBackupsGoInsideTheRootAndAreNeverNested)
{
    AppDataSafetyBackupService safety(exporter);
    const QString first = runToCompletion(safety.createSafetyBackup()).archivePath;
    EXPECT_EQ(QFileInfo(first).absolutePath(), library.layout().safetyBackupsDirectoryPath());

    // Archive names carry the time down to the millisecond; without this step the second backup
    // would collide with the first.
    library.clock().advance(1000);
    const QString second = runToCompletion(safety.createSafetyBackup()).archivePath;
    EXPECT_NE(first, second);
    // The first archive already lies inside the root when the second is made, so it would be
    // packed again if its folder were not left out.
    for (const QString& name : testing::zipEntryNames(second)) {
        EXPECT_FALSE(name.contains(QStringLiteral("Safety Backups"))) << name.toStdString();
    }
}

// The library's disk full: the snapshot's checkpoint cannot fold the log into the library file.
// The failure used to reach the user in SQLite's words only ("database or disk is full", "disk I/O
// error"), naming neither the folder nor what to do.
TEST(AppDataBackupExporterFullDiskTest, ASnapshotThatCannotBeWrittenNamesTheFolderAndTheCause)
{
    testing::TemporaryStorageRoot sandbox;
    const testing::SmallFileSystem disk(sandbox.filePath(QStringLiteral("disk")), 8 * 1024 * 1024);
    QUILLORY_SKIP_UNLESS_MOUNTED(disk);
    // Lies outside the small disk, so only the library's side runs out of space.
    testing::TemporaryStorageRoot destination;
    testing::ManualClock clock;
    const AppStorageLayout layout(sandbox.filePath(QStringLiteral("disk/Quillory")));
    AppDatabase database(layout.databaseFilePath(), clock);
    // Pages that live in the write-ahead log until a checkpoint moves them into the library file.
    runToCompletion(database.write<void>([](WriteContext& context) {
        // 200 rows of 2000 characters make about 400,000 characters of content, well within the 8
        // MiB disk.
        for (int index = 0; index < 200; ++index) {
            context.connection().execute(
                QStringLiteral(
                    "INSERT INTO snippets (id, title, content, created_at, updated_at) VALUES (?, ?, ?, 1, 1)"),
                {QStringLiteral("s%1").arg(index), QStringLiteral("Snippet"), QString(2000, QLatin1Char('x'))});
        }
    }));
    // Must follow the inserts, which need the space themselves, and precede the backup.
    ASSERT_TRUE(disk.fill());
    AppDataBackupExporter exporter(database, layout, clock);

    QString failure;
    try {
        runToCompletion(exporter.createBackupInDirectory(destination.path()));
    } catch (const AppStorageException& error) {
        failure = error.message();
    }

    // The message names the library's root, not the chosen destination, because that is where
    // space ran out.
    EXPECT_EQ(failure, QStringLiteral("There is not enough space in %1.").arg(layout.appRootPath()));
    // Closing the last connection to a database in write-ahead mode makes SQLite run a checkpoint,
    // which needs free space again.
    disk.makeRoom();
    runToCompletion(database.close());
}

} // namespace
} // namespace quillory
