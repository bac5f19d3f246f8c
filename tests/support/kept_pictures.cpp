/*
 * Writes test pictures as PNG files where an environment variable asks for them. The entry points
 * check their variable first and then share writePng, which turns a failure into a warning and
 * false. keepReadmePicture passes that result on, keepPictureToLookAt drops it.
 */
#include "support/kept_pictures.h"

#include "infrastructure/storage/atomic_file_writer.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <QtDebug>

#include <exception>

namespace quillory::testing {
namespace {

bool writePng(const QImage& picture, const QString& path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Encoded in memory before the path is touched, so a picture that cannot be encoded leaves an
    // existing file as it was.
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
        qWarning().noquote() << "could not encode the picture for" << path;
        return false;
    }
    try {
        AtomicFileWriter::writeBytes(bytes, path);
        return true;
    } catch (const std::exception& error) {
        qWarning().noquote() << "could not write" << path << ':' << error.what();
        return false;
    }
}

} // namespace

bool keepReadmePicture(const QImage& picture, const QString& fileName)
{
    const QString directory = qEnvironmentVariable("QUILLORY_SCREENSHOT_DIR");
    // Unset and empty both mean not wanted and give true without writing.
    return directory.isEmpty() || writePng(picture, QDir(directory).filePath(fileName));
}

bool picturesToLookAtWanted()
{
    // Being set is enough, even to an empty value.
    return qEnvironmentVariableIsSet("QUILLORY_GRAB");
}

void keepPictureToLookAt(const QImage& picture, const QString& fileName)
{
    if (picturesToLookAtWanted()) {
        (void)writePng(picture, QDir(QDir::tempPath()).filePath(fileName));
    }
}

void keepPictureToLookAt(QWidget& widget, const QString& fileName, const QRect& area)
{
    // Asked before grab(), which would otherwise render the widget for nothing.
    if (picturesToLookAtWanted()) {
        keepPictureToLookAt(widget.grab(area).toImage(), fileName);
    }
}

} // namespace quillory::testing
