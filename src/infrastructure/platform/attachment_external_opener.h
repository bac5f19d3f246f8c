#pragma once

#include "domain/models/attachment_descriptor.h"
#include "infrastructure/platform/attachment_external_open_result.h"

namespace quillory {

// Opens a stored attachment in the system's default application for its type. Never throws:
// every failure comes back as a message for the user.
class AttachmentExternalOpener {
public:
    virtual ~AttachmentExternalOpener() = default;
    virtual AttachmentExternalOpenResult open(const AttachmentDescriptor& descriptor) = 0;
};

} // namespace quillory
