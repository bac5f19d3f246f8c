/*
 * Builds the clipboard plan for targets that get text only: the prompt, followed by a note naming
 * the attachments left out. The plan's text and its fallback are the same string.
 */
#include "application/services/prompt_copy/text_only_prompt_clipboard_copy.h"

#include "application/services/prompt_copy/prompt_target_label.h"

namespace quillory {

TextOnlyPromptClipboardCopy::TextOnlyPromptClipboardCopy(PromptTarget target)
    : target_(target)
{
}

QCoro::Task<PromptClipboardCopyPlan> TextOnlyPromptClipboardCopy::buildPlan(SavedDialogSnapshot snapshot) const
{
    PromptClipboardCopyPlan plan;
    plan.text = textFor(snapshot, target_);
    plan.fallbackText = plan.text;
    plan.attachmentCount = static_cast<int>(snapshot.attachments.size());
    co_return plan;
}

QString TextOnlyPromptClipboardCopy::textFor(const SavedDialogSnapshot& snapshot, PromptTarget target)
{
    if (snapshot.attachments.isEmpty()) {
        return snapshot.text;
    }
    QStringList names;
    for (const SavedDialogAttachment& attachment : snapshot.attachments) {
        names.append(attachment.originalFilename);
    }
    const QString note = QStringLiteral("Attachments not copied for ") + promptTargetLabel(target) +
                         QStringLiteral(": ") + names.join(QStringLiteral(", "));
    // A blank prompt yields the note alone, without leading empty lines. Otherwise the text is
    // kept untrimmed, so "Fix it" gets a blank line and then the note ending in ": a.png, b.txt".
    return snapshot.text.trimmed().isEmpty() ? note : snapshot.text + QStringLiteral("\n\n") + note;
}

} // namespace quillory
