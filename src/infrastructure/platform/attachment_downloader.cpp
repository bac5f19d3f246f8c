#include "infrastructure/platform/attachment_downloader.h"

#include "infrastructure/platform/download_file_name.h"
#include "infrastructure/storage/local_attachment_path.h"
#include "infrastructure/storage/posix_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace quillory {
namespace {

// Far more than any folder holds of one name; the bound only keeps a hostile folder from
// keeping the copy busy for ever.
constexpr int kMaxNameAttempts = 10000;
constexpr qint64 kCopyChunkBytes = 1 << 20;

bool copyInto(QFile& source, QFile& target)
{
    QByteArray chunk;
    while (!source.atEnd()) {
        chunk = source.read(kCopyChunkBytes);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            return false;
        }
        if (target.write(chunk) != chunk.size()) {
            return false;
        }
    }
    return source.error() == QFileDevice::NoError && target.flush();
}

} // namespace

AttachmentDownloader::AttachmentDownloader(std::optional<AppStorageLayout> layout, QString downloadsDirectory)
    : layout_(std::move(layout))
    , downloadsDirectory_(std::move(downloadsDirectory))
{
}

QString AttachmentDownloader::systemDownloadsDirectory()
{
    const QString configured = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!configured.isEmpty()) {
        return configured;
    }
    return QDir::home().filePath(QStringLiteral("Downloads"));
}

std::optional<QString> AttachmentDownloader::download(const QString& fileName, const QString& storagePath) const
{
    const std::optional<QString> sourcePath = resolveLocalAttachmentPath(storagePath, layout_);
    if (!sourcePath.has_value() || downloadsDirectory_.isEmpty()) {
        return std::nullopt;
    }
    QFile source(*sourcePath);
    if (!source.open(QIODevice::ReadOnly) || !QDir().mkpath(downloadsDirectory_)) {
        return std::nullopt;
    }
    const QString directory = QFileInfo(downloadsDirectory_).canonicalFilePath();
    if (directory.isEmpty()) {
        return std::nullopt;
    }
    const QString name = DownloadFileName::sanitize(fileName);
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        const QString target = PosixPath::join(directory, DownloadFileName::numbered(name, attempt));
        if (!PosixPath::isWithin(directory, target)) {
            return std::nullopt;
        }
        // Written in place rather than renamed from a temporary: creating the final name
        // exclusively is what claims it, so two copies never race for one name and an existing
        // file (or a planted symbolic link) is never written through.
        QFile copy(target);
        if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo(target).exists() || QFileInfo(target).isSymLink()) {
                continue;
            }
            return std::nullopt;
        }
        if (!copyInto(source, copy)) {
            copy.close();
            copy.remove();
            return std::nullopt;
        }
        copy.close();
        return target;
    }
    return std::nullopt;
}

} // namespace quillory
