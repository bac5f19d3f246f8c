#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillory {

// One file that the user attaches: a file on disk to copy, or bytes already in memory (a paste,
// a photo). When both are given the file wins.
struct AttachmentImportSource {
    QString fileName;
    std::optional<QString> sourcePath;
    std::optional<QByteArray> bytes;
    std::optional<QString> mimeType;
    // "drag_drop", "file_picker" or "photo_picker".
    std::optional<QString> sourceType;

    bool operator==(const AttachmentImportSource&) const = default;
};

} // namespace quillory
