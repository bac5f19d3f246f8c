#pragma once

namespace quillory {

// How a copy went, for the message the caller chooses.
struct PromptClipboardCopyResult {
    // Every attachment reached the clipboard, inside the text or as an item.
    bool copiedAllAttachments = true;
    // The plan had image or file items.
    bool hadExternalAttachments = false;
    // The image and file items were placed (also true when there were none).
    bool externalAttachmentsCopied = true;
    // The two-step web copy placed the text and waits for the next press to place the attachments.
    bool awaitingMoreCopySteps = false;

    bool operator==(const PromptClipboardCopyResult&) const = default;
};

} // namespace quillory
