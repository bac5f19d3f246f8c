#include "application/services/sync/local_restore_reset_marker_store.h"

#include "core/quillory_error.h"
#include "infrastructure/storage/app_storage_exception.h"
#include "infrastructure/storage/atomic_file_writer.h"
#include "infrastructure/storage/blocking_file_work.h"
#include "infrastructure/storage/posix_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quillory {
namespace {

QString temporaryPathOf(const QString& markerFile)
{
    return markerFile + QStringLiteral(".tmp");
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The whole file, or none when there is no file; a file that exists but cannot be read throws.
std::optional<QByteArray> readOptionalFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!QFileInfo::exists(path)) {
            return std::nullopt;
        }
        throw AppStorageException(QStringLiteral("Could not read %1: %2.").arg(path, file.errorString()));
    }
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw AppStorageException(QStringLiteral("Could not read %1: %2.").arg(path, file.errorString()));
    }
    return content;
}

RestoreResetMarker decodeMarker(const QByteArray& text)
{
    nlohmann::ordered_json json;
    try {
        json = nlohmann::ordered_json::parse(text.constBegin(), text.constEnd());
    } catch (const nlohmann::json::exception& error) {
        throw FormatError(QStringLiteral("restore reset marker is not valid JSON: %1").arg(error.what()));
    }
    return RestoreResetMarker::fromJson(json);
}

void removeIfExists(const QString& path)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) {
        throw AppStorageException(QStringLiteral("Could not delete %1: %2.").arg(path, systemError()));
    }
}

enum class MissingSource { fails, isDone };

// rename(2) replaces the target in one step, so there is never a moment without a marker file.
void replaceWith(const QString& from, const QString& to, MissingSource missingSource = MissingSource::fails)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0 &&
        !(errno == ENOENT && missingSource == MissingSource::isDone)) {
        throw AppStorageException(QStringLiteral("Could not move %1 to %2: %3.").arg(from, to, systemError()));
    }
}

} // namespace

LocalRestoreResetMarkerStore::LocalRestoreResetMarkerStore(const AppStorageLayout& layout)
    : markerFile_(layout.restoreResetMarkerFilePath())
{
}

QString LocalRestoreResetMarkerStore::temporaryFilePath() const
{
    return temporaryPathOf(markerFile_);
}

QCoro::Task<std::optional<RestoreResetMarker>> LocalRestoreResetMarkerStore::read()
{
    auto work = [file = markerFile_] { return readBlocking(file); };
    QCoro::Task<std::optional<RestoreResetMarker>> task = runBlockingFileWork(std::move(work));
    co_return co_await std::move(task);
}

QCoro::Task<> LocalRestoreResetMarkerStore::write(RestoreResetMarker marker)
{
    auto work = [file = markerFile_, marker = std::move(marker)] { writeBlocking(file, marker); };
    QCoro::Task<> task = runBlockingFileWork(std::move(work));
    co_await std::move(task);
}

QCoro::Task<> LocalRestoreResetMarkerStore::clear()
{
    auto work = [file = markerFile_] { clearBlocking(file); };
    QCoro::Task<> task = runBlockingFileWork(std::move(work));
    co_await std::move(task);
}

std::optional<RestoreResetMarker> LocalRestoreResetMarkerStore::readBlocking(const QString& markerFile)
{
    const QString temporaryFile = temporaryPathOf(markerFile);
    // Both are read before anything is decoded or moved.
    const std::optional<QByteArray> markerText = readOptionalFile(markerFile);
    const std::optional<QByteArray> temporaryText = readOptionalFile(temporaryFile);
    if (!temporaryText) {
        return markerText ? std::optional<RestoreResetMarker>(decodeMarker(*markerText)) : std::nullopt;
    }
    // A first write killed before it wrote anything leaves an empty temporary file and no marker:
    // there was never a marker. The file stays, since its writer may still be at work; the next
    // write truncates it.
    if (temporaryText->isEmpty() && !markerText) {
        return std::nullopt;
    }
    RestoreResetMarker fromTemporary;
    try {
        fromTemporary = decodeMarker(*temporaryText);
    } catch (const FormatError&) {
        if (!markerText) {
            throw;
        }
        // Cut short by an interrupted write: the last complete marker stands.
        QFile::remove(temporaryFile);
        return decodeMarker(*markerText);
    }
    // A complete write that had not been moved into place yet wins over the older marker. Its
    // writer may be moving it into place at this very moment (a start that finishes an import
    // writes the marker while another reader looks): then that move has done this one's work.
    replaceWith(temporaryFile, markerFile, MissingSource::isDone);
    return fromTemporary;
}

void LocalRestoreResetMarkerStore::writeBlocking(const QString& markerFile, const RestoreResetMarker& marker)
{
    const QString directory = PosixPath::parent(markerFile);
    if (!QDir().mkpath(directory)) {
        throw AppStorageException(QStringLiteral("Could not create %1.").arg(directory));
    }
    const std::string text = marker.toJson().dump();
    const QString temporaryFile = temporaryPathOf(markerFile);
    // The temporary file is complete before it is renamed, whatever the disk does: a full disk
    // fails the write and leaves both the older marker and any temporary file as they were.
    AtomicFileWriter::writeBytes(QByteArray::fromStdString(text), temporaryFile);
    replaceWith(temporaryFile, markerFile);
    AtomicFileWriter::syncDirectory(directory);
}

void LocalRestoreResetMarkerStore::clearBlocking(const QString& markerFile)
{
    removeIfExists(markerFile);
    removeIfExists(temporaryPathOf(markerFile));
}

} // namespace quillory
