#pragma once

#include "application/services/prompt_copy/prompt_clipboard_copy.h"
#include "application/services/prompt_copy/prompt_clipboard_copy_result.h"
#include "application/services/prompt_copy/web_prompt_clipboard_cycle.h"

#include <map>
#include <memory>
#include <vector>

namespace quillory {

class PlainTextClipboard;
class PromptAttachmentFiles;
class PromptClipboardBundleChannel;

// The six copies in the order the workspace offers them: Codex CLI, Codex Web, ChatGPT Web,
// Claude Code CLI (with file paths), Claude Code Web, Claude Web.
std::vector<std::unique_ptr<PromptClipboardCopy>>
buildDefaultPromptClipboardCopies(std::shared_ptr<const PromptAttachmentFiles> files);

// Puts a prompt on the clipboard in the shape its target takes best: text alone, or text with
// image and file items through the bundle channel (falling back to a text that says the items
// could not be placed), or, for Codex Web, text and attachments on alternate presses. One per
// workspace scope; it keeps the Codex Web cycle of every prompt for its life.
class PromptClipboardService {
public:
    // A later copy for the same target replaces an earlier one; a Codex CLI copy must be present.
    PromptClipboardService(std::vector<std::unique_ptr<PromptClipboardCopy>> copies,
                           PromptClipboardBundleChannel& channel, PlainTextClipboard& clipboard);
    ~PromptClipboardService();

    // `resetCopyCycle` starts the Codex Web cycle again at its text. Building the plan, the
    // clipboard, or a channel failure other than "not placed" throws, and then nothing was placed
    // by this call.
    QCoro::Task<PromptClipboardCopyResult> copySavedDialog(SavedDialogSnapshot snapshot, bool resetCopyCycle,
                                                           PromptTarget target);

    // The copy for the target, else the Codex CLI copy.
    const PromptClipboardCopy& copyFor(PromptTarget target) const;

private:
    QCoro::Task<PromptClipboardCopyResult> copyCodexWeb(SavedDialogSnapshot snapshot, PromptClipboardCopyPlan plan,
                                                        bool resetCopyCycle);
    static PromptClipboardCopyResult resultFor(const PromptClipboardCopyPlan& plan, bool bundleCopied,
                                               bool awaitingMoreCopySteps = false);

    std::map<PromptTarget, std::unique_ptr<PromptClipboardCopy>> catalog_;
    PromptClipboardBundleChannel& channel_;
    PlainTextClipboard& clipboard_;
    WebPromptClipboardCycle cycle_;
};

} // namespace quillory
