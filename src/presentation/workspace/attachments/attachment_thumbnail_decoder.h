#pragma once

#include "infrastructure/storage/app_storage_layout.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace quillory {

// Decodes a stored image straight to thumbnail size: the reader scales while it decodes (JPEG
// decodes at a fraction of its size), so a 12-megapixel photo never exists in memory at full size.
// Blocking: runs on the thumbnail pool.
class AttachmentThumbnailDecoder {
public:
    struct Result {
        // Null when the file does not resolve, is empty or is no image the reader knows.
        QImage image;
        // The size the reader produced before the crop, for the checks of tests and benchmarks.
        QSize decodedSize;
        bool decodedOnGuiThread = false;
    };

    AttachmentThumbnailDecoder() = delete;

    // The image scaled to cover `size` and cropped to it around its centre.
    static Result decode(const QString& storagePath, const std::optional<AppStorageLayout>& layout, QSize size);
    static Result decodeFile(const QString& path, QSize size);
};

} // namespace quillory
