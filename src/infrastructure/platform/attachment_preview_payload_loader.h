#pragma once

#include "domain/models/attachment_descriptor.h"
#include "infrastructure/storage/app_storage_layout.h"

#include <QByteArray>

#include <optional>

namespace quillory {

// Reads a stored attachment's bytes for the in-app preview. Blocking: call it off the GUI thread.
class AttachmentPreviewPayloadLoader {
public:
    // Without a layout nothing resolves, so nothing loads.
    explicit AttachmentPreviewPayloadLoader(std::optional<AppStorageLayout> layout);

    // None when the stored path does not resolve inside the attachments directory, or the file
    // is missing, empty or unreadable: an empty file has nothing to show.
    std::optional<QByteArray> loadBytes(const AttachmentDescriptor& descriptor) const;

    const std::optional<AppStorageLayout>& layout() const { return layout_; }

private:
    std::optional<AppStorageLayout> layout_;
};

} // namespace quillory
