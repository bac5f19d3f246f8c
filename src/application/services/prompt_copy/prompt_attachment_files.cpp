/*
 * Turns stored attachment paths into real ones through the path guard and reads whole files as
 * text.
 */
#include "application/services/prompt_copy/prompt_attachment_files.h"

#include "infrastructure/storage/app_storage_exception.h"

#include <QFile>

namespace quillory {

PromptAttachmentFiles::PromptAttachmentFiles(AppStorageLayout layout)
    : guard_(std::move(layout))
{
}

std::optional<QString> PromptAttachmentFiles::resolve(const QString& storagePath) const
{
    return guard_.existingAttachmentFile(storagePath);
}

QString PromptAttachmentFiles::readText(const QString& absolutePath)
{
    QFile file(absolutePath);
    // Opened without QIODevice::Text, so line endings reach the caller as they are in the file. A
    // missing or locked file throws instead of passing for an empty one.
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppStorageException(QStringLiteral("Could not read the attachment %1.").arg(absolutePath));
    }
    // fromUtf8 replaces malformed sequences instead of rejecting the file.
    return QString::fromUtf8(file.readAll());
}

} // namespace quillory
