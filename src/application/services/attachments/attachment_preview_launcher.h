#pragma once

#include "application/services/attachments/attachment_open_strategy.h"
#include "domain/models/attachment_descriptor.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QObject;

namespace quillory {

struct AttachmentPreviewLaunchResult {
    bool opened = false;
    // Present when nothing was shown: what to tell the user after the default application took over.
    std::optional<QString> message;

    bool operator==(const AttachmentPreviewLaunchResult&) const = default;
};

// Shows an attachment in the in-app preview. Never throws: a file that cannot be shown comes back
// as not opened, so the caller can fall back to the default application.
class AttachmentPreviewLauncher {
public:
    virtual ~AttachmentPreviewLauncher() = default;

    // `context` is the calling view; the preview is shown in its window while it still exists.
    // Completes when the preview has been closed again, or at once when nothing was shown.
    virtual QCoro::Task<AttachmentPreviewLaunchResult> openPreview(QObject* context, AttachmentDescriptor descriptor,
                                                                   AttachmentPreviewType type) = 0;
};

} // namespace quillory
