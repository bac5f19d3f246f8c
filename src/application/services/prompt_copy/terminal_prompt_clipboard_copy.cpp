/*
 * Builds the plan for terminal targets: text attachments are written into the prompt as fenced
 * blocks, while images and other files travel as separate items named in the text. prepare() does
 * the disk work on the pool and gathers the parts; textPayload() then assembles them twice, once
 * for each outcome of placing the items. Both are static and take what they need as arguments.
 */
#include "application/services/prompt_copy/terminal_prompt_clipboard_copy.h"

#include "application/services/prompt_copy/prompt_attachment_kind.h"
#include "application/services/prompt_copy/prompt_text_trim.h"
#include "infrastructure/storage/blocking_file_work.h"

namespace quillory {

TerminalPromptClipboardCopy::TerminalPromptClipboardCopy(PromptTarget target, bool listsFilePaths,
                                                         std::shared_ptr<const PromptAttachmentFiles> files)
    : target_(target)
    , listsFilePaths_(listsFilePaths)
    , files_(std::move(files))
{
}

QCoro::Task<PromptClipboardCopyPlan> TerminalPromptClipboardCopy::buildPlan(SavedDialogSnapshot snapshot) const
{
    // The files are read on the pool; the work holds its own share of the file access.
    auto work = [snapshot, files = files_] { return prepare(snapshot, *files); };
    QCoro::Task<Prepared> preparing = runBlockingFileWork(std::move(work));
    // listsFilePaths_ is read after this resumes, so the copy object must outlive the task.
    const Prepared prepared = co_await std::move(preparing);
    PromptClipboardCopyPlan plan;
    plan.text = textPayload(prepared, true, listsFilePaths_);
    // Whether the items can be placed is known only later, so both wordings are prepared now and
    // the files are read once.
    plan.fallbackText = textPayload(prepared, false, listsFilePaths_);
    plan.imagePaths = prepared.imagePaths;
    plan.filePaths = prepared.filePaths;
    // Counts the snapshot, not the prepared parts. With an image, a text file, a PDF and an
    // unresolvable file this is 4, while 1 inlined and 2 external make 3, so the copy is reported
    // as incomplete.
    plan.attachmentCount = static_cast<int>(snapshot.attachments.size());
    plan.inlinedAttachmentCount = static_cast<int>(prepared.inlineTexts.size());
    co_return plan;
}

TerminalPromptClipboardCopy::Prepared TerminalPromptClipboardCopy::prepare(const SavedDialogSnapshot& snapshot,
                                                                           const PromptAttachmentFiles& files)
{
    namespace kind = prompt_attachment_kind;
    Prepared prepared;
    prepared.text = snapshot.text;
    for (const SavedDialogAttachment& attachment : snapshot.attachments) {
        const std::optional<QString> path = files.resolve(attachment.storagePath);
        if (!path) {
            // Unreachable through the attachments directory: not copied, and so not named either.
            continue;
        }
        // A stored type wins. Otherwise the extension of the resolved path is tried, then that of
        // the original name; an empty type leaves the decision to the name checks below.
        const QString mimeType = attachment.mimeType
                                     ? *attachment.mimeType
                                     : kind::mimeTypeForExtension(*path).value_or(
                                           kind::mimeTypeForExtension(attachment.originalFilename).value_or(QString()));
        // Images are asked for first: an SVG with an image type also has a fence language and
        // would otherwise be inlined as XML.
        if (kind::isImage(mimeType, attachment.originalFilename)) {
            prepared.imagePaths.append(*path);
        } else if (kind::isText(mimeType, attachment.originalFilename)) {
            // A file that can't be opened throws here and fails the whole plan.
            prepared.inlineTexts.append({attachment.originalFilename,
                                         kind::fenceLanguageFor(attachment.originalFilename),
                                         PromptAttachmentFiles::readText(*path)});
            // Skips the lists below, so an inlined file is not also announced as a separate item.
            continue;
        } else {
            prepared.filePaths.append(*path);
        }
        // Names and paths are appended together, so both lists keep the same order across images
        // and files.
        prepared.externalNames.append(attachment.originalFilename);
        prepared.externalPaths.append(*path);
    }
    return prepared;
}

QString TerminalPromptClipboardCopy::textPayload(const Prepared& prepared, bool copiedExternalItems,
                                                 bool listsFilePaths)
{
    QString buffer;
    // Adds a blank line only between parts, so a prompt without text starts directly with its
    // first attachment section.
    const auto separate = [&buffer] {
        if (!buffer.isEmpty()) {
            buffer += QStringLiteral("\n\n");
        }
    };
    if (!prepared.text.isEmpty()) {
        buffer += trimmedRight(prepared.text);
    }
    if (!prepared.externalNames.isEmpty()) {
        separate();
        buffer += copiedExternalItems
                      ? QStringLiteral("Attachments included in this paste as separate images/files")
                      : QStringLiteral("Attachments that could not be copied as images/files on this platform");
        buffer += QStringLiteral(": ") + prepared.externalNames.join(QStringLiteral(", ")) + QLatin1Char('.');
        // Applies to both wordings: when the items can't be placed, the paths still tell a
        // terminal tool where the files are.
        if (listsFilePaths && !prepared.externalPaths.isEmpty()) {
            buffer += QStringLiteral("\nAttachment file paths: ") + prepared.externalPaths.join(QStringLiteral(", ")) +
                      QLatin1Char('.');
        }
    }
    for (const InlineText& inlineText : prepared.inlineTexts) {
        separate();
        buffer += QStringLiteral("Text attachment: ") + inlineText.name + QLatin1Char('\n');
        buffer += QStringLiteral("```") +
                  (inlineText.language.isEmpty() ? QStringLiteral("text") : inlineText.language) + QLatin1Char('\n');
        const QString content = trimmedRight(inlineText.content);
        if (!content.isEmpty()) {
            buffer += content;
        }
        // Tests the untrimmed content. "a\n\n" becomes "a" and one line break before the closing
        // fence, a file of white space leaves one blank line, and an empty file puts the closing
        // fence right below the opening one.
        if (!inlineText.content.isEmpty()) {
            buffer += QLatin1Char('\n');
        }
        buffer += QStringLiteral("```");
    }
    return buffer;
}

} // namespace quillory
