/*
 * Builds the sandbox that crash tests run child processes in, and reads back what those leave
 * behind. The constructor generates an old and a new library, records how each looks when opened,
 * packs the new one into an archive and copies the old one into the live storage root. The start
 * methods then launch a helper or the program on that root with the sandbox's environment, and the
 * reading methods compare or list the remains.
 */
#include "backup_work_sandbox.h"

#include "core/utils/clock.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/storage/app_data_backup_exporter.h"
#include "infrastructure/storage/library_artifact_transfer.h"
#include "support/library_generator.h"

#include <QFileInfo>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <qcoro/qcorotask.h>

namespace quillory::testing {
namespace {

QString dataRoot(const TemporaryStorageRoot& sandbox)
{
    // Where the program keeps its library when XDG_DATA_HOME is the sandbox's data folder.
    return sandbox.filePath(QStringLiteral("data/Quillory/Quillory"));
}

} // namespace

// The initializers follow the order of declaration: the sandbox folder comes first because the
// environment and both layouts take their paths from it. The template stays untouched as the
// source for each reset, so it must be generated before the reset at the end.
BackupWorkSandbox::BackupWorkSandbox()
    : environment_(ChildProcess::sandboxEnvironment(sandbox_.path()))
    , live_(dataRoot(sandbox_))
    , template_(sandbox_.filePath(QStringLiteral("template/Quillory")))
{
    generate(template_, 1, QStringLiteral("aa/old.bin"));
    oldLibrary_ = open(template_);

    const AppStorageLayout elsewhere(sandbox_.filePath(QStringLiteral("elsewhere/Quillory")));
    generate(elsewhere, 2, QStringLiteral("bb/new.bin"));
    newLibrary_ = open(elsewhere);
    QDir().mkpath(exportDestination());
    QDir().mkpath(sandbox_.filePath(QStringLiteral("archives")));
    {
        AppDatabase database(elsewhere.databaseFilePath(), SystemClock::shared());
        AppDataBackupExporter exporter(database, elsewhere, SystemClock::shared());
        // waitFor blocks until the coroutine has finished, so the archive is complete before the
        // database closes and before a test can use its path.
        archivePath_ =
            QCoro::waitFor(exporter.createBackupInDirectory(sandbox_.filePath(QStringLiteral("archives")))).archivePath;
        QCoro::waitFor(database.close());
    }
    resetLiveLibrary();
}

BackupWorkSandbox::~BackupWorkSandbox() = default;

QString BackupWorkSandbox::exportDestination() const
{
    return sandbox_.filePath(QStringLiteral("exports"));
}

QString BackupWorkSandbox::temporaryDirectory() const
{
    // Read from the child's environment, so that the test looks in the same folder the child is
    // told to use.
    return environment_.value(QStringLiteral("TMPDIR"));
}

void BackupWorkSandbox::generate(const AppStorageLayout& layout, quint64 seed, const QString& attachment) const
{
    QDir().mkpath(layout.attachmentsDirectoryPath());
    {
        AppDatabase database(layout.databaseFilePath(), SystemClock::shared());
        LibraryShape shape;
        shape.seed = seed;
        // Seed 1 gives two projects and seed 2 three, so the libraries differ in shape as well as
        // in seed.
        shape.projects = 1 + static_cast<int>(seed);
        LibraryGenerator(database).generate(shape);
        // Checkpoint and close both finish before the files are copied or exported elsewhere.
        QCoro::waitFor(database.checkpoint());
        QCoro::waitFor(database.close());
    }
    const QString file = QDir(layout.attachmentsDirectoryPath()).filePath(attachment);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    // Both libraries get the same bytes; it is the path, aa/old.bin or bb/new.bin, that tells
    // their attachments apart.
    out.write(QByteArray(64 * 1024, 'x'));
}

void BackupWorkSandbox::resetLiveLibrary() const
{
    // The whole root goes first, so that files an import added can't survive beside the copied
    // ones.
    LibraryArtifactTransfer::deleteIfExists(live_.appRootPath());
    LibraryArtifactTransfer::deleteIfExists(live_.restoreResetMarkerFilePath());
    QDir().mkpath(live_.appRootPath());
    LibraryArtifactTransfer().copyArtifacts(template_, live_);
}

std::unique_ptr<ChildProcess> BackupWorkSandbox::startImport(const QString& stopAt) const
{
    QStringList arguments{QStringLiteral("import"), live_.appRootPath(), archivePath_};
    // The stop point is a fourth argument, passed only when a caller names one; otherwise the
    // helper gets three.
    if (!stopAt.isEmpty()) {
        arguments << stopAt;
    }
    return std::make_unique<ChildProcess>(QStringLiteral(QUILLORY_BACKUP_WORK_RUNNER), arguments, environment_);
}

std::unique_ptr<ChildProcess> BackupWorkSandbox::startExport() const
{
    return std::make_unique<ChildProcess>(
        QStringLiteral(QUILLORY_BACKUP_WORK_RUNNER),
        QStringList{QStringLiteral("export"), live_.appRootPath(), exportDestination()}, environment_);
}

std::unique_ptr<ChildProcess> BackupWorkSandbox::startProgram() const
{
    // No path is passed: the program finds the root through the environment alone.
    return std::make_unique<ChildProcess>(QStringLiteral(QUILLORY_APP_BINARY), QStringList(), environment_);
}

OpenedLibrary BackupWorkSandbox::openLive() const
{
    return open(live_);
}

OpenedLibrary BackupWorkSandbox::open(const AppStorageLayout& layout)
{
    OpenedLibrary library;
    {
        AppDatabase database(layout.databaseFilePath(), SystemClock::shared());
        // The lambda fills a local by reference, which holds because waitFor doesn't return before
        // the read is over.
        QCoro::waitFor(database.read<void>([&library](SqliteConnection& connection) {
            // Sorted by id, since the lists are compared element by element.
            for (const SqlRow& row : connection.query(QStringLiteral("SELECT id FROM dialogs ORDER BY id"))) {
                library.dialogIds << row.text(QStringLiteral("id"));
            }
            library.integrity = std::get<QString>(*connection.queryScalar(QStringLiteral("PRAGMA integrity_check")));
            library.foreignKeyViolations =
                static_cast<int>(connection.query(QStringLiteral("PRAGMA foreign_key_check")).size());
        }));
        QCoro::waitFor(database.close());
    }
    QDirIterator files(layout.attachmentsDirectoryPath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        // Paths are relative to the attachments folder so that libraries in different roots can
        // compare equal; the sort below removes the iterator's unspecified order.
        library.attachmentFiles << QDir(layout.attachmentsDirectoryPath()).relativeFilePath(files.next());
    }
    library.attachmentFiles.sort();
    return library;
}

QStringList BackupWorkSandbox::leftovers() const
{
    // Import folders are looked for beside the live root, export folders in the temporary
    // directory and unfinished archives at the export destination. Hidden entries must be asked
    // for, or names starting with a dot would be missed on Unix.
    QStringList found;
    for (const QString& name :
         QDir(live_.parentDirectoryPath())
             .entryList({QStringLiteral(".quillory_restore_*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        found << QStringLiteral("import work folder ") + name;
    }
    for (const QString& name :
         QDir(temporaryDirectory()).entryList({QStringLiteral("quillory_backup_*")}, QDir::AllEntries | QDir::Hidden)) {
        found << QStringLiteral("export work folder ") + name;
    }
    for (const QString& name :
         QDir(exportDestination()).entryList({QStringLiteral("*.partial*")}, QDir::AllEntries | QDir::Hidden)) {
        found << QStringLiteral("unfinished archive ") + name;
    }
    return found;
}

QByteArray BackupWorkSandbox::liveLog() const
{
    QFile log(QDir(live_.appRootPath()).filePath(QStringLiteral("logs/quillory.log")));
    // A log that can't be opened looks the same to the caller as an empty one.
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

} // namespace quillory::testing
