/*
 * Picks the user's message for a finished copy by testing the result from the most to the least
 * specific case. The order matters because later branches rely on the earlier ones having
 * returned.
 */
#include "application/services/prompt_copy/prompt_copy_message.h"

#include "application/services/prompt_copy/prompt_target_label.h"

namespace quillory {

PromptCopyMessage PromptCopyMessage::forResult(const PromptClipboardCopyResult& result, PromptTarget target)
{
    target = normalizedTarget(target);
    // Must come before the check for missing attachments: the text step of a web copy has placed
    // no items yet, so copiedAllAttachments is false there although nothing failed.
    if (result.awaitingMoreCopySteps) {
        if (target == PromptTarget::codexWeb) {
            return {QStringLiteral("Text copied. Click Copy again to copy attachments."), Tone::info};
        }
        return {QStringLiteral("Prompt text copied for ") + promptTargetLabel(target) +
                    QStringLiteral(". Click Copy again to copy attachments."),
                Tone::info};
    }
    if (!result.copiedAllAttachments) {
        return {QStringLiteral("Prompt text copied, but some attachments could not be added to the clipboard."),
                Tone::info};
    }
    if (target == PromptTarget::claudeCodeCli) {
        return {QStringLiteral("Copied for Claude CLI."), Tone::success};
    }
    if (target == PromptTarget::codexWeb) {
        // Complete with external items means this press placed the attachments, so the next one
        // brings the text. Without items the press copied only text.
        if (result.hadExternalAttachments && result.externalAttachmentsCopied) {
            return {QStringLiteral("Attachments copied. Click Copy again to copy text."), Tone::success};
        }
        return {QStringLiteral("Text copied."), Tone::success};
    }
    return {QStringLiteral("Copied for ") + promptTargetLabel(target) + QLatin1Char('.'), Tone::success};
}

} // namespace quillory
