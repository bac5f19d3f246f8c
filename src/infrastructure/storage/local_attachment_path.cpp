/*
 * Turns an attachment's stored location into an existing file, or none; what the early checks let
 * through is decided by AttachmentPathGuard.
 */
#include "infrastructure/storage/local_attachment_path.h"

#include "core/utils/text_normalizer.h"
#include "infrastructure/storage/attachment_path_guard.h"

namespace quillory {

std::optional<QString> resolveLocalAttachmentPath(const QString& value,
                                                  const std::optional<AppStorageLayout>& storageLayout)
{
    const QString trimmed = TextNormalizer::trim(value);
    if (trimmed.isEmpty() || !storageLayout.has_value() || trimmed.startsWith(QLatin1String("indexeddb://")) ||
        trimmed.startsWith(QLatin1String("file://"))) {
        return std::nullopt;
    }
    return AttachmentPathGuard(*storageLayout).existingAttachmentFile(trimmed);
}

} // namespace quillory
