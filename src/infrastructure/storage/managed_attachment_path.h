#pragma once

#include <QString>

namespace quillory {

// Names a new managed attachment file: "attachments/<shard>/<token>_<stem><extension>". The
// token keeps names unique; stem and extension are cleaned so the name is safe on every file
// system while staying recognisable.
class ManagedAttachmentPath {
public:
    ManagedAttachmentPath() = delete;

    static QString build(const QString& token, const QString& fileName);

    static QString cleanToken(const QString& token);
    // Lower-case, with a leading "."; empty when the name has no extension.
    static QString cleanExtension(const QString& fileName);
    // Keeps its case; "file" when nothing usable is left.
    static QString cleanStem(const QString& fileName);
};

} // namespace quillory
