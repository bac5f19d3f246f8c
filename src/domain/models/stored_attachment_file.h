#pragma once

#include <QString>
#include <QtGlobal>

namespace quillory {

// What storing one attachment produced: the managed copy's stored path, its size and checksum.
struct StoredAttachmentFile {
    QString originalFilename;
    // Relative to the storage root, with "/" separators ("attachments/3f/3f2a..._name.pdf").
    QString storagePath;
    qint64 fileSizeBytes = 0;
    // SHA-256 of the stored bytes: 64 lower-case hexadecimal digits, no prefix.
    QString checksum;

    bool operator==(const StoredAttachmentFile&) const = default;
};

} // namespace quillory
