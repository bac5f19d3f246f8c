#pragma once

#include "application/services/attachments/attachment_open_strategy.h"
#include "domain/models/attachment_descriptor.h"

namespace quillory {

// Decides where an attachment opens: images and PDFs in the in-app preview, videos and every
// other file in the default application. A stored MIME type decides before the extension, except
// the generic binary ones, which say nothing about the content. No state.
class AttachmentOpenResolver {
public:
    static AttachmentOpenStrategy resolve(const AttachmentDescriptor& descriptor);
};

} // namespace quillory
