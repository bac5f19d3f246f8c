#pragma once

#include "application/services/prompt_copy/prompt_attachment_files.h"
#include "application/services/prompt_copy/prompt_clipboard_copy.h"

#include <memory>

namespace quillory {

// Codex CLI and Claude Code CLI: one text that names the image and file attachments (which ride
// along as clipboard items) and carries text attachments inline in fenced blocks. Claude Code CLI
// also lists the items' absolute paths, since it reads files from disk.
class TerminalPromptClipboardCopy final : public PromptClipboardCopy {
public:
    TerminalPromptClipboardCopy(PromptTarget target, bool listsFilePaths,
                                std::shared_ptr<const PromptAttachmentFiles> files);

    PromptTarget target() const override { return target_; }
    QCoro::Task<PromptClipboardCopyPlan> buildPlan(SavedDialogSnapshot snapshot) const override;

    struct InlineText {
        QString name;
        QString language;
        QString content;
    };
    struct Prepared {
        QString text;
        QList<InlineText> inlineTexts;
        QStringList imagePaths;
        QStringList filePaths;
        QStringList externalNames;
        QStringList externalPaths;
    };
    // The text with the attachments sentence in its "included" form (or, with
    // `copiedExternalItems` false, its "could not be copied" form).
    static QString textPayload(const Prepared& prepared, bool copiedExternalItems, bool listsFilePaths);

private:
    static Prepared prepare(const SavedDialogSnapshot& snapshot, const PromptAttachmentFiles& files);

    PromptTarget target_;
    bool listsFilePaths_;
    std::shared_ptr<const PromptAttachmentFiles> files_;
};

} // namespace quillory
