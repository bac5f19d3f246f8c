/*
 * Counts an attachment as a photo when its source type is exactly "photo_picker" and as a file
 * otherwise; an empty list gives zeros.
 */
#include "application/workspace/composer_attachment_counts.h"

namespace quillory {

ComposerAttachmentCounts ComposerAttachmentCounts::of(const std::vector<Attachment>& attachments)
{
    ComposerAttachmentCounts counts;
    for (const Attachment& attachment : attachments) {
        if (attachment.sourceType == QStringLiteral("photo_picker")) {
            ++counts.photos;
        } else {
            ++counts.files;
        }
    }
    return counts;
}

} // namespace quillory
