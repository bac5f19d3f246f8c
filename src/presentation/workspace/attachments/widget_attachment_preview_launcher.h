#pragma once

#include "application/services/attachments/attachment_preview_launcher.h"
#include "infrastructure/platform/attachment_preview_payload_loader.h"

namespace quillory {

// Shows the preview as an AttachmentPreviewScreen over the calling view's window. The file is
// read (and an image decoded) on the thread pool; a file with nothing to show opens no page. A page
// whose PDF could not be read and whose user asked for the default application counts as not shown.
//
// Hook-up: one per workspace scope, over the storage layout, behind the AttachmentOpenService.
class WidgetAttachmentPreviewLauncher final : public AttachmentPreviewLauncher {
public:
    explicit WidgetAttachmentPreviewLauncher(AttachmentPreviewPayloadLoader loader);

    QCoro::Task<AttachmentPreviewLaunchResult> openPreview(QObject* context, AttachmentDescriptor descriptor,
                                                           AttachmentPreviewType type) override;

private:
    AttachmentPreviewPayloadLoader loader_;
};

} // namespace quillory
