#pragma once

#include "infrastructure/storage/attachment_path_guard.h"

#include <QString>

#include <optional>

namespace quillory {

// The only way a copy reaches an attachment's file: through the stored path confined to the
// storage root's "attachments" directory. A stored path that is absolute, climbs out, leads
// elsewhere through a link or names no file gives none, and the attachment is not copied.
class PromptAttachmentFiles {
public:
    explicit PromptAttachmentFiles(AppStorageLayout layout);

    std::optional<QString> resolve(const QString& storagePath) const;
    // The whole file as UTF-8, malformed sequences replaced. A read failure throws
    // AppStorageException. Blocking: call it off the GUI thread.
    static QString readText(const QString& absolutePath);

private:
    AttachmentPathGuard guard_;
};

} // namespace quillory
