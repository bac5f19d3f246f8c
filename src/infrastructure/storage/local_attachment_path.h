#pragma once

#include "infrastructure/storage/app_storage_layout.h"

#include <QString>

#include <optional>

namespace quillory {

// The local file to preview, open or save for an attachment's stored location, or none when
// there is no such file to use. The location comes from the library, so it is trusted only as
// far as AttachmentPathGuard allows: a relative path inside "attachments" of the given layout.
// Browser-storage references, "file://" addresses, absolute paths, paths that climb out and
// every path without a layout give none, as a missing file would.
std::optional<QString> resolveLocalAttachmentPath(const QString& value,
                                                  const std::optional<AppStorageLayout>& storageLayout = std::nullopt);

} // namespace quillory
