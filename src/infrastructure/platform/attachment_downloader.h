#pragma once

#include "infrastructure/storage/app_storage_layout.h"

#include <QString>

#include <optional>

namespace quillory {

// Copies a stored attachment into the user's Downloads folder under the name the user knows it
// by, never replacing a file there: a taken name becomes "name (1).ext", "name (2).ext" and so on.
class AttachmentDownloader {
public:
    // Without a layout nothing resolves, so nothing is copied.
    AttachmentDownloader(std::optional<AppStorageLayout> layout, QString downloadsDirectory);

    // The desktop's Downloads folder, or "Downloads" in the home folder when none is configured.
    static QString systemDownloadsDirectory();

    // The path of the copy written, or none when the stored file does not resolve, the folder
    // cannot be made or the copy fails; a failed copy leaves no partial file. Blocking: run it off
    // the GUI thread.
    std::optional<QString> download(const QString& fileName, const QString& storagePath) const;

private:
    std::optional<AppStorageLayout> layout_;
    QString downloadsDirectory_;
};

} // namespace quillory
