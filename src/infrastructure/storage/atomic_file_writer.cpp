#include "infrastructure/storage/atomic_file_writer.h"

#include "infrastructure/storage/app_storage_exception.h"
#include "infrastructure/storage/file_write_error.h"
#include "infrastructure/storage/write_failure_cause.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace quillory {
namespace {

// A cleanup of emptied attachment shards may remove a directory between our creating it and
// our temporary file landing in it; the directory is then made again.
constexpr int kOpenAttempts = 3;

QString directoryOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

// The error of the call that just failed, in the user's words; the device's own text when the
// system left no number behind.
[[noreturn]] void failWriting(const QString& destinationPath, const QFileDevice& file, int errorNumber)
{
    const QString cause =
        errorNumber != 0 ? WriteFailureCause::describe(directoryOf(destinationPath), errorNumber) : file.errorString();
    throw FileWriteError(QStringLiteral("Could not write %1: %2.").arg(destinationPath, cause), errorNumber);
}

void openInDirectory(QSaveFile& file, const QString& destinationPath)
{
    const QString directory = directoryOf(destinationPath);
    int errorNumber = 0;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        errno = 0;
        if (!QDir().mkpath(directory)) {
            errorNumber = errno;
            break;
        }
        errno = 0;
        // Unbuffered: every write reaches the file at once, so its failure (a full disk) is the
        // write's own and never a flush's inside commit(), which would rename the empty file.
        if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            return;
        }
        errorNumber = errno;
        if (QFileInfo(directory).isDir()) {
            break;
        }
    }
    failWriting(destinationPath, file, errorNumber);
}

void writeAll(QSaveFile& file, const QString& destinationPath, const char* data, qint64 size)
{
    errno = 0;
    if (file.write(data, size) != size) {
        failWriting(destinationPath, file, errno);
    }
}

// The bytes are on the disk and the file holds exactly them, before it may replace anything.
void confirmComplete(QSaveFile& file, const QString& destinationPath, qint64 expectedSize)
{
    errno = 0;
    if (!file.flush()) {
        failWriting(destinationPath, file, errno);
    }
    // Some file systems report a full disk only when the data is forced out.
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != ENOTSUP) {
        failWriting(destinationPath, file, errno);
    }
    if (file.size() != expectedSize) {
        throw FileWriteError(QStringLiteral("Could not write %1: the file holds %2 of its %3 bytes.")
                                 .arg(destinationPath)
                                 .arg(file.size())
                                 .arg(expectedSize),
                             0);
    }
}

qint64 writeAtomically(const QString& destinationPath, const std::function<qint64(QSaveFile&)>& fill)
{
    // Until commit() the destination is untouched; a failure before it drops the temporary file
    // when `file` goes, and the old file stays as it was.
    QSaveFile file(destinationPath);
    openInDirectory(file, destinationPath);
    const qint64 written = fill(file);
    confirmComplete(file, destinationPath, written);
    errno = 0;
    if (!file.commit()) {
        failWriting(destinationPath, file, errno);
    }
    AtomicFileWriter::syncDirectory(directoryOf(destinationPath));
    return written;
}

} // namespace

qint64 AtomicFileWriter::copyFile(const QString& sourcePath, const QString& destinationPath, QCryptographicHash* hash)
{
    // Only regular files: a FIFO or a device would block or never end.
    if (!QFileInfo(sourcePath).isFile()) {
        throw AppStorageException(QStringLiteral("Could not read %1: it is not a file.").arg(sourcePath));
    }
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        throw AppStorageException(QStringLiteral("Could not read %1: %2.").arg(sourcePath, source.errorString()));
    }
    return writeAtomically(destinationPath, [&](QSaveFile& file) {
        qint64 total = 0;
        QByteArray chunk(kChunkSize, Qt::Uninitialized);
        while (true) {
            const qint64 read = source.read(chunk.data(), chunk.size());
            if (read < 0) {
                throw AppStorageException(
                    QStringLiteral("Could not read %1: %2.").arg(sourcePath, source.errorString()));
            }
            if (read == 0) {
                break;
            }
            if (hash != nullptr) {
                hash->addData(QByteArrayView(chunk.constData(), read));
            }
            writeAll(file, destinationPath, chunk.constData(), read);
            total += read;
        }
        return total;
    });
}

qint64 AtomicFileWriter::writeBytes(const QByteArray& bytes, const QString& destinationPath)
{
    return writeAtomically(destinationPath, [&](QSaveFile& file) {
        writeAll(file, destinationPath, bytes.constData(), bytes.size());
        return static_cast<qint64>(bytes.size());
    });
}

void AtomicFileWriter::syncDirectory(const QString& directory)
{
    const int descriptor = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

} // namespace quillory
