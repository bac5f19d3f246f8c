#include "infrastructure/storage/atomic_file_writer.h"

#include "infrastructure/storage/app_storage_exception.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <functional>

namespace quillory {
namespace {

// A cleanup of emptied attachment shards may remove a directory between our creating it and
// our temporary file landing in it; the directory is then made again.
constexpr int kOpenAttempts = 3;

void openInDirectory(QSaveFile& file, const QString& destinationPath)
{
    const QString directory = QFileInfo(destinationPath).absolutePath();
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        if (!QDir().mkpath(directory)) {
            break;
        }
        if (file.open(QIODevice::WriteOnly)) {
            return;
        }
        if (QFileInfo(directory).isDir()) {
            break;
        }
    }
    throw AppStorageException(QStringLiteral("Could not write %1: %2.").arg(destinationPath, file.errorString()));
}

qint64 writeAtomically(const QString& destinationPath, const std::function<qint64(QSaveFile&)>& fill)
{
    QSaveFile file(destinationPath);
    openInDirectory(file, destinationPath);
    const qint64 written = fill(file);
    if (!file.commit()) {
        throw AppStorageException(QStringLiteral("Could not write %1: %2.").arg(destinationPath, file.errorString()));
    }
    return written;
}

void writeAll(QSaveFile& file, const char* data, qint64 size)
{
    if (file.write(data, size) != size) {
        throw AppStorageException(QStringLiteral("Could not write %1: %2.").arg(file.fileName(), file.errorString()));
    }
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
            writeAll(file, chunk.constData(), read);
            total += read;
        }
        return total;
    });
}

qint64 AtomicFileWriter::writeBytes(const QByteArray& bytes, const QString& destinationPath)
{
    return writeAtomically(destinationPath, [&](QSaveFile& file) {
        writeAll(file, bytes.constData(), bytes.size());
        return static_cast<qint64>(bytes.size());
    });
}

} // namespace quillory
