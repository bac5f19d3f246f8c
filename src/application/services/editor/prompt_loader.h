#pragma once

#include "application/services/editor/loaded_prompt.h"
#include "domain/records/dialogs_table.h"

#include <qcoro/qcorotask.h>

namespace quillory {

class AttachmentRepository;
class DialogVersionRepository;
class TagRepository;

// Reads what opening a stored prompt shows beside its row.
class PromptLoader {
public:
    PromptLoader(DialogVersionRepository& versions, TagRepository& tags, AttachmentRepository& attachments);

    QCoro::Task<LoadedPrompt> load(Dialog row) const;

private:
    DialogVersionRepository& versions_;
    TagRepository& tags_;
    AttachmentRepository& attachments_;
};

} // namespace quillory
