#pragma once

#include <QString>

#include <optional>

namespace quillory {

// What the openers, the preview and the strip need of an attachment row: its name as the user
// knows it, where its file is stored and the MIME type it was stored with.
struct AttachmentDescriptor {
    QString fileName;
    // Relative to the storage root, as written in the row; only the confined resolution may turn
    // it into a file path.
    QString storagePath;
    std::optional<QString> mimeType;

    // The extension of the file name's last path segment, trimmed, lower-case and without its
    // dot: none when the segment has no dot after its first character, "" when it ends in a dot.
    std::optional<QString> normalizedExtension() const;
    // The MIME type trimmed and lower-case; none when absent or blank.
    std::optional<QString> normalizedMimeType() const;
    bool hasStoragePath() const;

    bool operator==(const AttachmentDescriptor&) const = default;
};

} // namespace quillory
