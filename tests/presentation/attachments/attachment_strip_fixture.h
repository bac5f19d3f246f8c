#pragma once

#include "domain/records/attachments_table.h"
#include "support/temporary_storage_root.h"

#include <QBuffer>
#include <QImage>

#include <vector>

namespace quillory::testing {

// Attachment rows over a temporary storage root whose files the tests write.
class AttachmentRows {
public:
    // A row of the prompt "dialog-1" named `name`, stored under "attachments/ab/".
    Attachment row(const QString& name, std::optional<QString> mimeType = std::nullopt) const
    {
        Attachment attachment;
        attachment.id = QStringLiteral("attachment-") + name;
        attachment.dialogId = QStringLiteral("dialog-1");
        attachment.originalFilename = name;
        attachment.mimeType = std::move(mimeType);
        attachment.storagePath = QStringLiteral("attachments/ab/") + name;
        return attachment;
    }

    std::vector<Attachment> rows(const QStringList& names) const
    {
        std::vector<Attachment> all;
        for (const QString& name : names) {
            all.push_back(row(name));
        }
        return all;
    }

    // Writes the stored file of `name`.
    void store(const QString& name, const QByteArray& content) const
    {
        root.writeFile(QStringLiteral("attachments/ab/") + name, content);
    }

    static QByteArray png(QSize size, QColor color)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    TemporaryStorageRoot root;
};

} // namespace quillory::testing
