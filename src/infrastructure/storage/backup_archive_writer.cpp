/*
 * Plans all entries first, by walking the storage root, and then streams them into the archive in
 * that order. The plan gives the total size before the first byte is written, and the walk is over
 * before the archive is created. The output object opens the archive when it is made and carries
 * one progress count through all files. A complete run must end with finish(), which reports a
 * failed close; the destructor closes silently when an exception ends the run early.
 */
#include "infrastructure/storage/backup_archive_writer.h"

#include "infrastructure/storage/app_storage_exception.h"
#include "infrastructure/storage/app_storage_layout.h"
#include "infrastructure/storage/posix_path.h"
#include "infrastructure/storage/write_failure_cause.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <cerrno>
#include <vector>

namespace quillory {
namespace {

struct PlannedArchiveEntry {
    QString sourcePath;
    QString entryName;
    bool isDirectory = false;
    qint64 size = 0;
};

// Applied only to the root's direct children, so a "data.sqlite" deeper in the tree is archived
// like any other file.
bool isLeftOutAtTopLevel(const QString& name)
{
    const QString database = AppStorageLayout::kDatabaseFileName;
    return name == database || name == database + QStringLiteral("-wal") || name == database + QStringLiteral("-shm") ||
           name == AppStorageLayout::kSafetyBackupsDirectoryName || AppStorageLayout::isProcessEntry(name);
}

// Adds a directory before its content and passes the directory's entry name on as the prefix:
// "Lib/" and the child "attachments" give "Lib/attachments/", and a file "a.png" in it becomes
// "Lib/attachments/a.png". The root itself gets no entry.
void planDirectory(const QString& directory, const QString& entryPrefix, bool topLevel, const QSet<QString>& skipped,
                   std::vector<PlannedArchiveEntry>& plan)
{
    const QFileInfoList children = QDir(directory).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& child : children) {
        // Links must be sorted out first, because isDir() and isFile() answer for the link's
        // target. A directory passed over here is not entered, so its whole content stays out.
        if (child.isSymLink() || (topLevel && isLeftOutAtTopLevel(child.fileName())) ||
            skipped.contains(PosixPath::normalize(child.absoluteFilePath()))) {
            continue;
        }
        const QString name = entryPrefix + child.fileName();
        if (child.isDir()) {
            plan.push_back({child.absoluteFilePath(), name + QLatin1Char('/'), true, 0});
            planDirectory(child.absoluteFilePath(), name + QLatin1Char('/'), false, skipped, plan);
        } else if (child.isFile()) {
            plan.push_back({child.absoluteFilePath(), name, false, child.size()});
        }
    }
}

// Names the folder and the cause, never the unfinished archive (it is deleted) or minizip's code.
[[noreturn]] void failWritingArchive(const QString& archivePath)
{
    // Taken before the path and message calls, which may change errno.
    const int error = errno;
    const QString folder = PosixPath::parent(archivePath);
    throw AppStorageException(QStringLiteral("Could not write the backup archive in %1: %2.")
                                  .arg(folder, WriteFailureCause::describe(folder, error)));
}

// The total stems from sizes taken while planning. A file that grows afterwards is still read to
// its end, so the count reported as done can pass the total.
class ArchiveOutput {
public:
    ArchiveOutput(const QString& archivePath, qint64 totalBytes, const BackupProgressCallback& progress)
        : archivePath_(archivePath)
        , zip_(archivePath)
        , totalBytes_(totalBytes)
        , progress_(progress)
        , buffer_(BackupArchiveWriter::kChunkSize, Qt::Uninitialized)
    {
        zip_.setUtf8Enabled(true);
        // Lets the archive and its entries pass the 4 GiB that the plain ZIP format can record.
        zip_.setZip64Enabled(true);
        if (!zip_.open(QuaZip::mdCreate)) {
            failWritingArchive(archivePath_);
        }
    }

    ~ArchiveOutput()
    {
        // After a successful finish() the archive is no longer open and nothing happens here.
        // Otherwise an exception is under way, so an error on closing is not reported.
        if (zip_.isOpen()) {
            zip_.close();
        }
    }

    void addDirectory(const PlannedArchiveEntry& entry)
    {
        QuaZipFile output(&zip_);
        const QuaZipNewInfo info(entry.entryName, entry.sourcePath);
        // The zeros are checksum, method and level: a directory has no data, so its entry is
        // stored without compression.
        if (!output.open(QIODevice::WriteOnly, info, nullptr, 0, 0, 0)) {
            failWritingArchive(archivePath_);
        }
        output.close();
        check(output);
    }

    void addFile(const PlannedArchiveEntry& entry)
    {
        QFile source(entry.sourcePath);
        if (!source.open(QIODevice::ReadOnly)) {
            throw AppStorageException(
                QStringLiteral("Could not read %1: %2.").arg(entry.sourcePath, source.errorString()));
        }
        QuaZipFile output(&zip_);
        const QuaZipNewInfo info(entry.entryName, entry.sourcePath);
        if (!output.open(QIODevice::WriteOnly, info)) {
            failWritingArchive(archivePath_);
        }
        while (true) {
            const qint64 read = source.read(buffer_.data(), buffer_.size());
            if (read < 0) {
                throw AppStorageException(
                    QStringLiteral("Could not read %1: %2.").arg(entry.sourcePath, source.errorString()));
            }
            if (read == 0) {
                break;
            }
            if (output.write(buffer_.constData(), read) != read) {
                failWritingArchive(archivePath_);
            }
            doneBytes_ += read;
            if (progress_) {
                progress_(doneBytes_, totalBytes_);
            }
        }
        // Closing writes what the compressor still holds and completes the entry, so a failure can
        // appear after every write() succeeded. Hence the check comes after it.
        output.close();
        check(output);
    }

    void finish()
    {
        // Closing writes the central directory, without which no reader can open the archive. It
        // must follow the last entry, and its error is the last chance to notice a full disk.
        zip_.close();
        if (zip_.getZipError() != 0) {
            failWritingArchive(archivePath_);
        }
    }

private:
    void check(const QuaZipFile& output)
    {
        if (output.getZipError() != 0) {
            failWritingArchive(archivePath_);
        }
    }

    QString archivePath_;
    QuaZip zip_;
    qint64 totalBytes_;
    qint64 doneBytes_ = 0;
    const BackupProgressCallback& progress_;
    QByteArray buffer_;
};

} // namespace

void BackupArchiveWriter::write(const QString& rootPath, const QString& archivePath, const QString& snapshotPath,
                                const QStringList& skippedPaths, const BackupProgressCallback& progress)
{
    const QString topFolder = AppStorageLayout(rootPath).rootFolderName();
    QSet<QString> skipped;
    for (const QString& path : skippedPaths) {
        // Brought to the same form as the paths planDirectory() looks up, since the set compares
        // plain text.
        skipped << PosixPath::normalize(path);
    }
    std::vector<PlannedArchiveEntry> plan;
    planDirectory(rootPath, topFolder + QLatin1Char('/'), true, skipped, plan);
    // The snapshot takes the live database's name. The walk leaves that file out at the top level,
    // so the name occurs once in the archive.
    plan.push_back({snapshotPath, topFolder + QLatin1Char('/') + AppStorageLayout::kDatabaseFileName, false,
                    QFileInfo(snapshotPath).size()});

    qint64 totalBytes = 0;
    for (const PlannedArchiveEntry& entry : plan) {
        totalBytes += entry.size;
    }
    ArchiveOutput output(archivePath, totalBytes, progress);
    for (const PlannedArchiveEntry& entry : plan) {
        if (entry.isDirectory) {
            output.addDirectory(entry);
        } else {
            output.addFile(entry);
        }
    }
    output.finish();
}

} // namespace quillory
