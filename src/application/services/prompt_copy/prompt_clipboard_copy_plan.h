#pragma once

#include <QString>
#include <QStringList>

namespace quillory {

// What one copy would place: the text when the image and file items travel with it, the text
// when they could not be placed, the absolute paths of those items, and how many attachments the
// prompt had and how many of them ride inside the text.
struct PromptClipboardCopyPlan {
    QString text;
    QString fallbackText;
    QStringList imagePaths;
    QStringList filePaths;
    int attachmentCount = 0;
    int inlinedAttachmentCount = 0;

    int externalAttachmentCount() const { return static_cast<int>(imagePaths.size() + filePaths.size()); }
    bool hasExternalAttachments() const { return externalAttachmentCount() > 0; }
    bool copiedAllAttachments(bool bundleCopied) const
    {
        return inlinedAttachmentCount + (bundleCopied ? externalAttachmentCount() : 0) >= attachmentCount;
    }
    const QString& textForClipboard(bool bundleCopied) const
    {
        return externalAttachmentCount() < 1 || bundleCopied ? text : fallbackText;
    }
};

} // namespace quillory
