#pragma once

#include "application/services/prompt_copy/prompt_clipboard_copy.h"

namespace quillory {

// The browser chats (ChatGPT Web, Claude Code Web, Claude Web) take plain text only; a prompt
// with attachments gets a closing note that names what was left out.
class TextOnlyPromptClipboardCopy final : public PromptClipboardCopy {
public:
    explicit TextOnlyPromptClipboardCopy(PromptTarget target);

    PromptTarget target() const override { return target_; }
    QCoro::Task<PromptClipboardCopyPlan> buildPlan(SavedDialogSnapshot snapshot) const override;

    static QString textFor(const SavedDialogSnapshot& snapshot, PromptTarget target);

private:
    PromptTarget target_;
};

} // namespace quillory
