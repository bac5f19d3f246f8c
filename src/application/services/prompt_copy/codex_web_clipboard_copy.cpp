/*
 * Builds the Codex Web plan by resolving each attachment on the pool and sorting the paths into
 * images and files. The text and its fallback are the same because no attachment is named or
 * inlined in them.
 */
#include "application/services/prompt_copy/codex_web_clipboard_copy.h"

#include "application/services/prompt_copy/prompt_attachment_kind.h"
#include "infrastructure/storage/blocking_file_work.h"

namespace quillory {

CodexWebClipboardCopy::CodexWebClipboardCopy(std::shared_ptr<const PromptAttachmentFiles> files)
    : files_(std::move(files))
{
}

QCoro::Task<PromptClipboardCopyPlan> CodexWebClipboardCopy::buildPlan(SavedDialogSnapshot snapshot) const
{
    // Resolving follows links on disk, so it runs on the pool like the terminal copies' reads.
    auto work = [snapshot, files = files_] {
        PromptClipboardCopyPlan plan;
        plan.text = snapshot.text;
        plan.fallbackText = snapshot.text;
        // Counts attachments that don't resolve too. With three attachments and one unresolved,
        // two items are placed, 2 >= 3 is false, and the result reports an incomplete copy.
        plan.attachmentCount = static_cast<int>(snapshot.attachments.size());
        for (const SavedDialogAttachment& attachment : snapshot.attachments) {
            const std::optional<QString> path = files->resolve(attachment.storagePath);
            if (!path) {
                continue;
            }
            // isImage compares with a lower-case prefix, hence the normalizing. Without a stored
            // type the file name alone decides.
            const QString mimeType = attachment.mimeType.value_or(QString()).trimmed().toLower();
            (prompt_attachment_kind::isImage(mimeType, attachment.originalFilename) ? plan.imagePaths : plan.filePaths)
                .append(*path);
        }
        return plan;
    };
    QCoro::Task<PromptClipboardCopyPlan> building = runBlockingFileWork(std::move(work));
    co_return co_await std::move(building);
}

} // namespace quillory
