/*
 * Hashes a file as a stream, so a large one need not fit in memory, and reports a failed open or
 * read as one and the same exception.
 */
#include "infrastructure/storage/file_sha256.h"

#include "infrastructure/storage/app_storage_exception.h"

#include <QCryptographicHash>
#include <QFile>

namespace quillory {

QString FileSha256::hexDigest(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
        throw AppStorageException(QStringLiteral("Could not read %1: %2.").arg(path, file.errorString()));
    }
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace quillory
