/*
 * Turns a folder path into a fixed-length name by hashing its resolved form.
 */
#include "infrastructure/storage/storage_root_digest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace quillory {

QString StorageRootDigest::of(const QString& storageRootPath)
{
    const QFileInfo info(storageRootPath);
    QString canonical = info.canonicalFilePath();
    // canonicalFilePath() is empty for a folder that does not exist; the cleaned absolute path is
    // hashed then, with links unresolved.
    if (canonical.isEmpty()) {
        canonical = QDir::cleanPath(info.absoluteFilePath());
    }
    const QByteArray digest = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QString::fromLatin1(digest.left(32));
}

} // namespace quillory
