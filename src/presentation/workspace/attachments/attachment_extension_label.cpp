/*
 * Turns a file name into a short tile text: "photo.jpeg" gives "JPEG", while ".profile" gives
 * "FILE".
 */
#include "presentation/workspace/attachments/attachment_extension_label.h"

namespace quillory {

QString attachmentExtensionLabel(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 1 || dot == fileName.size() - 1) {
        return QStringLiteral("FILE");
    }
    return fileName.mid(dot + 1).toUpper();
}

} // namespace quillory
