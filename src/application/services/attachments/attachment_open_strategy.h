#pragma once

#include <optional>

namespace quillory {

enum class AttachmentFileType { image, pdf, video, external, unknown };

enum class AttachmentOpenMode { inAppPreview, externalApplication, unsupported };

enum class AttachmentPreviewType { image, pdf };

// How an attachment opens. previewType is present exactly when openMode is inAppPreview.
struct AttachmentOpenStrategy {
    AttachmentFileType fileType = AttachmentFileType::unknown;
    AttachmentOpenMode openMode = AttachmentOpenMode::unsupported;
    std::optional<AttachmentPreviewType> previewType;

    bool operator==(const AttachmentOpenStrategy&) const = default;
};

} // namespace quillory
