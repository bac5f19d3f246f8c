#pragma once

#include "application/services/prompt_copy/prompt_attachment_files.h"
#include "application/services/prompt_copy/prompt_clipboard_copy.h"

#include <memory>

namespace quillory {

// Codex Web takes the text and the attachments in two separate pastes: the plan carries the text
// unchanged, images as image items and every other attachment (text files too) as file items.
class CodexWebClipboardCopy final : public PromptClipboardCopy {
public:
    explicit CodexWebClipboardCopy(std::shared_ptr<const PromptAttachmentFiles> files);

    PromptTarget target() const override { return PromptTarget::codexWeb; }
    QCoro::Task<PromptClipboardCopyPlan> buildPlan(SavedDialogSnapshot snapshot) const override;

private:
    std::shared_ptr<const PromptAttachmentFiles> files_;
};

} // namespace quillory
