/*
 * Derives comparable forms of an attachment's stored name, MIME type and path on each call,
 * leaving the fields themselves untouched.
 */
#include "domain/models/attachment_descriptor.h"

#include <algorithm>

namespace quillory {

std::optional<QString> AttachmentDescriptor::normalizedExtension() const
{
    // Both separators count on every platform. With neither present the index is -1, so the
    // segment below starts at 0 and is the whole name.
    const qsizetype separator =
        std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const QString segment = fileName.mid(separator + 1);
    const qsizetype dot = segment.lastIndexOf(QLatin1Char('.'));
    // A name whose only dot leads it (".env") is a hidden file, not an extension.
    if (dot < 1) {
        return std::nullopt;
    }
    // The slice still includes the dot, which the return drops: "Report.tar.GZ " gives ".gz", then
    // "gz".
    const QString extension = segment.mid(dot).trimmed().toLower();
    if (extension.isEmpty()) {
        return std::nullopt;
    }
    return extension.mid(1);
}

std::optional<QString> AttachmentDescriptor::normalizedMimeType() const
{
    if (!mimeType.has_value()) {
        return std::nullopt;
    }
    const QString normalized = mimeType->trimmed().toLower();
    if (normalized.isEmpty()) {
        return std::nullopt;
    }
    return normalized;
}

bool AttachmentDescriptor::hasStoragePath() const
{
    return !storagePath.trimmed().isEmpty();
}

} // namespace quillory
