#pragma once

#include "domain/records/attachments_table.h"

#include <vector>

namespace quillory {

// What the composer's Attach and Photos buttons count: the open prompt's attachments that did
// not come from the photo picker, and those that did. Without an open prompt both are 0.
struct ComposerAttachmentCounts {
    qsizetype files = 0;
    qsizetype photos = 0;

    static ComposerAttachmentCounts of(const std::vector<Attachment>& attachments);

    bool operator==(const ComposerAttachmentCounts&) const = default;
};

} // namespace quillory
