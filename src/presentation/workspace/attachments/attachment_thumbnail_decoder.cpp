/*
 * Resolves a stored path to a local file and reads it into an image of exactly the requested size,
 * or returns a null image. It reduces large pictures while reading, then scales what is left to
 * cover the size and crops it. No state is kept between calls.
 */
#include "presentation/workspace/attachments/attachment_thumbnail_decoder.h"

#include "infrastructure/storage/local_attachment_path.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QThread>

namespace quillory {

AttachmentThumbnailDecoder::Result AttachmentThumbnailDecoder::decode(const QString& storagePath,
                                                                      const std::optional<AppStorageLayout>& layout,
                                                                      QSize size)
{
    const std::optional<QString> path = resolveLocalAttachmentPath(storagePath, layout);
    if (!path.has_value()) {
        return {};
    }
    return decodeFile(*path, size);
}

AttachmentThumbnailDecoder::Result AttachmentThumbnailDecoder::decodeFile(const QString& path, QSize size)
{
    Result result;
    result.decodedOnGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    if (size.isEmpty()) {
        return result;
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && !full.isEmpty()) {
        // Orientation applies after decoding, so a photo taken upright is scaled in its stored axes.
        const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        // The quarter-turn flag is also part of the 270 degree turn, so both swap the axes.
        const QSize target = turned ? size.transposed() : size;
        const QSize scaled = full.scaled(target, Qt::KeepAspectRatioByExpanding);
        // Only reductions are left to the reader: 4000x3000 for a 96x96 tile is read as 128x96,
        // while a smaller image is read as it is and enlarged below.
        if (scaled.width() < full.width()) {
            reader.setScaledSize(scaled);
        }
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return result;
    }
    result.decodedSize = image.size();
    // A reader that cannot scale while decoding (or an image smaller than the tile) is scaled here.
    if (const QSize cover = image.size().scaled(size, Qt::KeepAspectRatioByExpanding); cover != image.size()) {
        image = image.scaled(cover, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // The image covers the size on both axes, so the offsets are not negative: 128x96 cropped to
    // 96x96 starts at (16, 0).
    const QRect crop(QPoint((image.width() - size.width()) / 2, (image.height() - size.height()) / 2), size);
    result.image = image.copy(crop).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return result;
}

} // namespace quillory
