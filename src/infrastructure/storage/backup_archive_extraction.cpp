/*
 * Unpacks a backup ZIP in two passes over its entries. The first turns the archive's list into a
 * plan and refuses a wrong layout; the plan, the archive's size and the free space then give one
 * byte limit. The second pass walks the archive's cursor from the first entry and streams each one
 * to disk under that limit. Plan and cursor move in step, so the plan must hold one element for
 * each listed entry, in the same order.
 */
#include "infrastructure/storage/backup_archive_extraction.h"

#include "core/quillory_error.h"
#include "infrastructure/storage/app_storage_exception.h"
#include "infrastructure/storage/app_storage_layout.h"
#include "infrastructure/storage/backup_archive_entry_name.h"
#include "infrastructure/storage/posix_path.h"
#include "infrastructure/storage/write_failure_cause.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace quillory {
namespace {

constexpr qint64 kChunkSize = 256 * 1024;
constexpr quint32 kUnixTypeMask = 0170000;
constexpr quint32 kUnixSymbolicLink = 0120000;

[[noreturn]] void refuse(const char* message)
{
    throw AppStorageException(QString::fromUtf8(message));
}

struct PlannedEntry {
    QString name;
    bool isDirectory = false;
};

struct ArchivePlan {
    QString topFolder;
    std::vector<PlannedEntry> entries;
    qint64 declaredBytes = 0;
    bool anyCompressed = false;
};

bool declaresSymbolicLink(const QuaZipFileInfo64& info)
{
    // The Unix mode sits in the upper 16 bits of the external attributes: 0xA1FF0000 shifted gives
    // 0120777, and the mask leaves 0120000, a link.
    return info.isSymbolicLink() || ((info.externalAttr >> 16) & kUnixTypeMask) == kUnixSymbolicLink;
}

// Reads only the list of entries, so a refusal here comes before anything is unpacked. The loop
// refuses links and bad names at once; what concerns the archive as a whole is gathered and judged
// after it.
ArchivePlan examine(const QList<QuaZipFileInfo64>& infos)
{
    if (infos.isEmpty()) {
        refuse("The selected backup ZIP is empty.");
    }
    ArchivePlan plan;
    QSet<QString> topLevelNames;
    bool hasDatabase = false;
    bool hasWriteAheadFiles = false;
    const QString database = AppStorageLayout::kDatabaseFileName;
    for (const QuaZipFileInfo64& info : infos) {
        if (declaresSymbolicLink(info)) {
            refuse("The selected backup ZIP contains unsupported symbolic links.");
        }
        const std::optional<QString> name = BackupArchiveEntryName::normalize(info.name);
        const QStringList segments = name ? BackupArchiveEntryName::segments(*name) : QStringList();
        if (segments.isEmpty()) {
            refuse("The selected backup ZIP has an invalid file layout.");
        }
        topLevelNames.insert(segments.first());
        // Two parts mean directly under the top folder: "Lib/data.sqlite" counts as the database,
        // while "Lib/old/data.sqlite" has three parts and neither meets the requirement nor trips
        // the check for WAL files.
        if (segments.size() == 2) {
            hasDatabase = hasDatabase || segments.at(1) == database;
            hasWriteAheadFiles = hasWriteAheadFiles || segments.at(1) == database + QStringLiteral("-wal") ||
                                 segments.at(1) == database + QStringLiteral("-shm");
        }
        // Entries are added without sorting or merging, even when a name occurs twice, since the
        // second pass finds them by position.
        plan.entries.push_back({*name, name->endsWith(QLatin1Char('/'))});
        plan.declaredBytes += static_cast<qint64>(info.uncompressedSize);
        // Method 0 is plain storage. One entry with another method is enough to bring in the
        // expansion limit.
        plan.anyCompressed = plan.anyCompressed || info.method != 0;
    }
    if (topLevelNames.size() != 1) {
        refuse("The selected backup ZIP must contain one Quillory app directory.");
    }
    if (!hasDatabase) {
        refuse("The selected backup ZIP is missing data.sqlite.");
    }
    if (hasWriteAheadFiles) {
        refuse("The selected backup ZIP contains live SQLite WAL files and cannot be imported safely.");
    }
    plan.topFolder = *topLevelNames.begin();
    return plan;
}

// Remembers which of the two bounds applied, so that the refusal names the right cause.
struct SizeLimit {
    qint64 bytes = 0;
    bool fromDisk = false;

    [[noreturn]] void exceeded() const
    {
        if (fromDisk) {
            refuse("There is not enough free disk space to import the selected backup ZIP.");
        }
        refuse("The selected backup ZIP expands to far more data than it holds and cannot be imported safely.");
    }
};

// The smaller bound wins. A compressed archive of 10 MiB may expand to 200 MiB; one of 1 MiB would
// get 20 MiB, so the floor raises it to 64 MiB. With less disk space free than that, the disk is
// the limit. An archive of stored entries cannot expand, so only the disk counts.
SizeLimit limitFor(const ArchivePlan& plan, qint64 archiveSize, qint64 freeBytes)
{
    SizeLimit limit{freeBytes, true};
    const qint64 expansion = std::max(archiveSize * BackupArchiveExtraction::kMaximumExpansion,
                                      BackupArchiveExtraction::kExpansionAllowanceFloor);
    if (plan.anyCompressed && expansion < limit.bytes) {
        limit = {expansion, false};
    }
    return limit;
}

// minizip's codes say nothing to a user: a damaged entry is named as such.
QString damagedEntry(const QString& name)
{
    return QStringLiteral("the entry %1 is damaged or incomplete").arg(name);
}

[[noreturn]] void failWriting(const QString& target)
{
    // Taken first, because the calls that build the message may change errno.
    const int error = errno;
    throw AppStorageException(QStringLiteral("Could not write %1: %2.")
                                  .arg(target, WriteFailureCause::describe(PosixPath::parent(target), error)));
}

// mkpath also creates missing parents and succeeds when the folder is already there, so directory
// entries may come late, twice or not at all.
void makeDirectory(const QString& path)
{
    if (!QDir().mkpath(path)) {
        throw AppStorageException(QStringLiteral("Could not create %1.").arg(path));
    }
}

// One instance serves the whole archive: the byte count runs on across entries, so the limit holds
// for their sum and not for each file. The archive and the callback are held by reference and must
// outlive it.
class Extractor {
public:
    Extractor(QuaZip& zip, const QString& root, SizeLimit limit, qint64 totalBytes,
              const BackupProgressCallback& progress)
        : zip_(zip)
        , root_(PosixPath::normalize(root))
        , limit_(limit)
        , totalBytes_(totalBytes)
        , progress_(progress)
        , buffer_(kChunkSize, Qt::Uninitialized)
    {
    }

    void extract(const PlannedEntry& entry)
    {
        const QString target = PosixPath::normalize(PosixPath::join(root_, entry.name));
        // The planned name is still as written, and a ".." inside it is resolved only by the line
        // above. The result is compared with the root before any folder or file is created.
        if (!PosixPath::isWithinOrSame(root_, target)) {
            refuse("The selected backup ZIP has an invalid file layout.");
        }
        if (entry.isDirectory) {
            makeDirectory(target);
            return;
        }
        makeDirectory(PosixPath::parent(target));
        // Reads the entry the archive's cursor stands on, not one looked up by name, so the caller
        // must have moved the cursor to the entry it passes.
        QuaZipFile input(&zip_);
        if (!input.open(QIODevice::ReadOnly)) {
            throw FormatError(damagedEntry(entry.name));
        }
        QFile output(target);
        if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            failWriting(target);
        }
        while (true) {
            const qint64 read = input.read(buffer_.data(), buffer_.size());
            if (read < 0) {
                throw FormatError(damagedEntry(entry.name));
            }
            if (read == 0) {
                break;
            }
            doneBytes_ += read;
            // Counts what decompression really yields, as the declared sizes may be too low. The
            // test comes before the write, so the chunk that crosses the limit does not reach the
            // disk.
            if (doneBytes_ > limit_.bytes) {
                limit_.exceeded();
            }
            if (output.write(buffer_.constData(), read) != read) {
                failWriting(target);
            }
            if (progress_) {
                progress_(doneBytes_, totalBytes_);
            }
        }
        input.close();
        // The checksum is compared on closing, so damage may show only here, after every byte was
        // read without an error.
        if (input.getZipError() != 0) {
            throw FormatError(damagedEntry(entry.name));
        }
        // QFile buffers its writes, so a full disk may show only on this flush; the destructor
        // would close the file without reporting it.
        if (!output.flush()) {
            failWriting(target);
        }
    }

private:
    QuaZip& zip_;
    QString root_;
    SizeLimit limit_;
    qint64 totalBytes_;
    qint64 doneBytes_ = 0;
    const BackupProgressCallback& progress_;
    QByteArray buffer_;
};

// minizip will not open an archive without entries, which zip tools still write: only the
// end-of-central-directory record, counting zero entries.
bool isEmptyArchive(const QString& archivePath)
{
    constexpr qint64 kEndRecordSize = 22;
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadOnly) || file.size() < kEndRecordSize || !file.seek(file.size() - kEndRecordSize)) {
        return false;
    }
    const QByteArray record = file.read(kEndRecordSize);
    // The record opens with its signature, and bytes 10 and 11 hold the total number of entries.
    // If an archive comment follows the record, the last 22 bytes do not start with the signature
    // and the answer is false.
    return record.size() == kEndRecordSize && record.startsWith(QByteArrayLiteral("PK\x05\x06")) &&
           record.at(10) == 0 && record.at(11) == 0;
}

} // namespace

qint64 BackupArchiveExtraction::freeSpaceOf(const QString& folder)
{
    return QStorageInfo(folder).bytesAvailable();
}

QString BackupArchiveExtraction::extract(const QString& archivePath, const QString& extractedDirectory,
                                         const BackupProgressCallback& progress, const FreeSpaceProbe& freeSpace)
{
    QuaZip zip(archivePath);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdUnzip)) {
        if (isEmptyArchive(archivePath)) {
            refuse("The selected backup ZIP is empty.");
        }
        throw FormatError(QStringLiteral("the file is not a ZIP archive, or it is damaged or incomplete"));
    }
    const QList<QuaZipFileInfo64> infos = zip.getFileInfoList64();
    // A list cut short by an error looks like a shorter archive, so the error code is asked before
    // the list is used.
    if (zip.getZipError() != 0) {
        throw FormatError(QStringLiteral("its list of entries is damaged or incomplete"));
    }
    const ArchivePlan plan = examine(infos);
    const SizeLimit limit = limitFor(plan, QFileInfo(archivePath).size(), freeSpace(extractedDirectory));
    // Refuses by the declared sizes before the first write; the extractor applies the same limit
    // again to the real bytes.
    if (plan.declaredBytes > limit.bytes) {
        limit.exceeded();
    }

    Extractor extractor(zip, extractedDirectory, limit, plan.declaredBytes, progress);
    std::size_t index = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile(), ++index) {
        if (index >= plan.entries.size()) {
            throw FormatError(QStringLiteral("its entries changed while it was read"));
        }
        extractor.extract(plan.entries[index]);
    }
    // goToNextFile() answers false at the end and on an error alike. The error code tells them
    // apart, and the count catches a walk that stopped before the plan was used up.
    if (zip.getZipError() != 0 || index != plan.entries.size()) {
        throw FormatError(QStringLiteral("its entries are damaged or incomplete"));
    }
    return plan.topFolder;
}

} // namespace quillory
