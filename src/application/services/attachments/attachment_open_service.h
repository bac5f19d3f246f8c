#pragma once

#include "domain/models/attachment_descriptor.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QObject;

namespace quillory {

class AttachmentExternalOpener;
class AttachmentPreviewLauncher;

// Opens an attachment tile: images and PDFs in the in-app preview, everything else in the
// default application; a preview that cannot be shown falls back to the default application.
class AttachmentOpenService {
public:
    struct Outcome {
        // For the view to show as a notice; none when there is nothing to say.
        std::optional<QString> message;

        bool operator==(const Outcome&) const = default;
    };

    AttachmentOpenService(AttachmentPreviewLauncher& previewLauncher, AttachmentExternalOpener& externalOpener);

    // Completes once the preview, when one opened, has been closed. Never throws.
    QCoro::Task<Outcome> openAttachment(QObject* context, AttachmentDescriptor descriptor);

private:
    Outcome openExternally(const AttachmentDescriptor& descriptor, std::optional<QString> messageOnSuccess);

    AttachmentPreviewLauncher& previewLauncher_;
    AttachmentExternalOpener& externalOpener_;
};

} // namespace quillory
