/*
 * Resolves a descriptor's storage path and reads the whole file into memory, folding every failure
 * into the same empty optional, so callers cannot tell which step failed.
 */
#include "infrastructure/platform/attachment_preview_payload_loader.h"

#include "infrastructure/storage/local_attachment_path.h"

#include <QFile>

namespace quillory {

AttachmentPreviewPayloadLoader::AttachmentPreviewPayloadLoader(std::optional<AppStorageLayout> layout)
    : layout_(std::move(layout))
{
}

std::optional<QByteArray> AttachmentPreviewPayloadLoader::loadBytes(const AttachmentDescriptor& descriptor) const
{
    const std::optional<QString> path = resolveLocalAttachmentPath(descriptor.storagePath, layout_);
    if (!path.has_value()) {
        return std::nullopt;
    }
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    // readAll reports a failure only through error(), so bytes cut short partway are dropped
    // instead of passing for a complete file.
    if (bytes.isEmpty() || file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace quillory
