#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace quillory {

// One stored attachment of a prompt as a copy sees it.
struct SavedDialogAttachment {
    QString originalFilename;
    // Relative to the storage root, as the attachment row holds it.
    QString storagePath;
    std::optional<QString> mimeType;

    bool operator==(const SavedDialogAttachment&) const = default;
};

// What a copy puts on the clipboard: the prompt's text as it stands (never trimmed here) and its
// attachments in the prompt's order.
struct SavedDialogSnapshot {
    QString dialogId;
    QString text;
    QList<SavedDialogAttachment> attachments;

    bool operator==(const SavedDialogSnapshot&) const = default;
};

} // namespace quillory
