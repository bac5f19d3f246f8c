#pragma once

#include "infrastructure/platform/attachment_external_opener.h"
#include "infrastructure/storage/app_storage_layout.h"

#include <QUrl>

#include <functional>
#include <optional>

namespace quillory {

// Opens attachments through the desktop's file associations. The desktop call answers only
// "started" or "not", so the reasons a user can act on (the file is gone, it may not be read)
// are checked here first.
class DesktopAttachmentExternalOpener final : public AttachmentExternalOpener {
public:
    // Hands a local file address to the desktop; answers whether an application was started.
    using Launch = std::function<bool(const QUrl&)>;

    // Without a layout nothing resolves, so nothing opens. `launch` defaults to the desktop's.
    explicit DesktopAttachmentExternalOpener(std::optional<AppStorageLayout> layout, Launch launch = {});

    AttachmentExternalOpenResult open(const AttachmentDescriptor& descriptor) override;

private:
    std::optional<AppStorageLayout> layout_;
    Launch launch_;
};

} // namespace quillory
