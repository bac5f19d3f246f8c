/*
 * Picks one of six fixed strategies from what the descriptor says, without reading the file. The
 * storage path is asked first, then the MIME type, then the extension, and the first that settles
 * the matter ends the search. Both preview strategies carry a preview type and the other four have
 * none, which callers rely on.
 */
#include "application/services/attachments/attachment_open_resolver.h"

#include <QStringList>

namespace quillory {
namespace {

constexpr AttachmentOpenStrategy kImage{AttachmentFileType::image, AttachmentOpenMode::inAppPreview,
                                        AttachmentPreviewType::image};
constexpr AttachmentOpenStrategy kPdf{AttachmentFileType::pdf, AttachmentOpenMode::inAppPreview,
                                      AttachmentPreviewType::pdf};
constexpr AttachmentOpenStrategy kVideo{AttachmentFileType::video, AttachmentOpenMode::externalApplication,
                                        std::nullopt};
constexpr AttachmentOpenStrategy kExternal{AttachmentFileType::external, AttachmentOpenMode::externalApplication,
                                           std::nullopt};
constexpr AttachmentOpenStrategy kUnknownExternal{AttachmentFileType::unknown, AttachmentOpenMode::externalApplication,
                                                  std::nullopt};
constexpr AttachmentOpenStrategy kUnsupported{AttachmentFileType::unknown, AttachmentOpenMode::unsupported,
                                              std::nullopt};

AttachmentOpenStrategy classifyMimeType(const QString& mimeType)
{
    // A match by prefix lets in image types that the extension list below does not have, such as
    // "image/tiff".
    if (mimeType.startsWith(QLatin1String("image/"))) {
        return kImage;
    }
    if (mimeType == QLatin1String("application/pdf")) {
        return kPdf;
    }
    if (mimeType.startsWith(QLatin1String("video/"))) {
        return kVideo;
    }
    return kExternal;
}

// Expects the extension in lower case and without its dot, as the lists are compared exactly.
AttachmentOpenStrategy classifyExtension(const QString& extension)
{
    static const QStringList images{"jpg", "jpeg", "png", "webp", "gif", "bmp", "heic", "heif"};
    static const QStringList videos{"mp4", "mov", "m4v", "webm", "mkv", "avi"};
    if (images.contains(extension)) {
        return kImage;
    }
    if (extension == QLatin1String("pdf")) {
        return kPdf;
    }
    if (videos.contains(extension)) {
        return kVideo;
    }
    return kExternal;
}

} // namespace

AttachmentOpenStrategy AttachmentOpenResolver::resolve(const AttachmentDescriptor& descriptor)
{
    // Comes first because a MIME type alone would otherwise promise a preview of an attachment
    // that has no stored path.
    if (!descriptor.hasStoragePath()) {
        return kUnsupported;
    }
    const std::optional<QString> mimeType = descriptor.normalizedMimeType();
    // With the extension "pdf", a generic "application/octet-stream" falls through to the
    // extension and gives the PDF preview, while "text/plain" settles it here as external.
    if (mimeType.has_value() && *mimeType != QLatin1String("application/octet-stream") &&
        *mimeType != QLatin1String("binary/octet-stream")) {
        return classifyMimeType(*mimeType);
    }
    const std::optional<QString> extension = descriptor.normalizedExtension();
    if (extension.has_value() && !extension->isEmpty()) {
        return classifyExtension(*extension);
    }
    // A name ending in a dot still claims to have a type; one without any dot does not.
    return extension.has_value() ? kExternal : kUnknownExternal;
}

} // namespace quillory
