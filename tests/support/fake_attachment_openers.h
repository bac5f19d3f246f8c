#pragma once

#include "application/services/attachments/attachment_preview_launcher.h"
#include "infrastructure/platform/attachment_external_opener.h"

#include <vector>

namespace quillory::testing {

// Answers every open with `result` and records what it was asked to open.
class FakeAttachmentExternalOpener final : public AttachmentExternalOpener {
public:
    AttachmentExternalOpenResult open(const AttachmentDescriptor& descriptor) override
    {
        opened.push_back(descriptor);
        return result;
    }

    AttachmentExternalOpenResult result{true, std::nullopt};
    std::vector<AttachmentDescriptor> opened;
};

// Answers every preview with `result` at once and records what it was asked to show.
class FakeAttachmentPreviewLauncher final : public AttachmentPreviewLauncher {
public:
    struct Request {
        AttachmentDescriptor descriptor;
        AttachmentPreviewType type;
    };

    QCoro::Task<AttachmentPreviewLaunchResult> openPreview(QObject*, AttachmentDescriptor descriptor,
                                                           AttachmentPreviewType type) override
    {
        requests.push_back({std::move(descriptor), type});
        co_return result;
    }

    AttachmentPreviewLaunchResult result{true, std::nullopt};
    std::vector<Request> requests;
};

} // namespace quillory::testing
