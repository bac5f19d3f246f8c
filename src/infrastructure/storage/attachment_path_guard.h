#pragma once

#include "infrastructure/storage/app_storage_layout.h"

#include <QString>

#include <optional>

namespace quillory {

// Decides which files a stored attachment path read from the library may reach. A database row
// or a cleanup job is outside input: only a relative path whose file, with every symbolic link
// resolved, lies inside the root's "attachments" directory is ever opened or deleted.
class AttachmentPathGuard {
public:
    explicit AttachmentPathGuard(AppStorageLayout layout);

    // The absolute path of the existing file behind `storagePath`, or none when the path is
    // absolute, climbs out, ends outside "attachments" (also through a symbolic link) or names
    // no file. Never throws.
    std::optional<QString> existingAttachmentFile(const QString& storagePath) const;

    enum class Verdict { deletable, absent, refused };
    struct DeletionCheck {
        Verdict verdict = Verdict::refused;
        QString absolutePath;
        // Why a path was refused, for the log.
        QString reason;
    };
    // Whether `storagePath` names a regular file (not a symbolic link) below "attachments" that
    // may be deleted. A relative path that climbs out of the root throws ArgumentError.
    DeletionCheck checkDeletion(const QString& storagePath) const;

private:
    QString canonicalAttachmentsDirectory() const;

    AppStorageLayout layout_;
};

} // namespace quillory
