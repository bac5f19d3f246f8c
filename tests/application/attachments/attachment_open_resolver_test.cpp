/*
 * Checks how an attachment's name, stored path and optional MIME type decide its file type, the
 * way it is opened and the kind of preview. Both tests are tables: one goes through the resolver,
 * the other looks only at the extension that a descriptor derives from its name. The second
 * explains several rows of the first, since a missing extension and an empty one lead to different
 * types.
 */
#include "application/services/attachments/attachment_open_resolver.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

using Type = AttachmentFileType;
using Mode = AttachmentOpenMode;

TEST(AttachmentOpenResolverTest, MimeTypeDecidesBeforeTheExtensionExceptGenericBinary)
{
    const struct {
        const char* name;
        // A missing MIME type and an empty one both leave the decision to the name, as shot.heic
        // with "" still resolves to an image. The two octet-stream types are treated likewise, so
        // report.pdf stays a PDF.
        std::optional<const char*> mimeType;
        // A path of blanks only counts as not stored and overrides everything else: photo.png with
        // image/png becomes unknown and unsupported.
        const char* storagePath;
        // A name without an extension gives unknown, while an extension that matches no image, PDF
        // or video gives external. The bare dot in "photo." counts as an extension, an empty one,
        // hence external.
        Type type;
        Mode mode;
        // Set only where the mode is inAppPreview. Video has a type of its own but opens outside,
        // so it carries no preview.
        std::optional<AttachmentPreviewType> preview;
    } cases[] = {
        {"photo.PNG", std::nullopt, "attachments/a/photo.png", Type::image, Mode::inAppPreview,
         AttachmentPreviewType::image},
        {"photo.PNG", "  IMAGE/JPEG ", "attachments/a/photo.png", Type::image, Mode::inAppPreview,
         AttachmentPreviewType::image},
        {"report.pdf", "application/octet-stream", "attachments/a/r.pdf", Type::pdf, Mode::inAppPreview,
         AttachmentPreviewType::pdf},
        {"report.pdf", "binary/octet-stream", "attachments/a/r.pdf", Type::pdf, Mode::inAppPreview,
         AttachmentPreviewType::pdf},
        {"scan.bin", "application/pdf", "attachments/a/s.bin", Type::pdf, Mode::inAppPreview,
         AttachmentPreviewType::pdf},
        // A stored type wins over a misleading name.
        {"notes.png", "text/plain", "attachments/a/n.png", Type::external, Mode::externalApplication, std::nullopt},
        {"clip.mov", "video/quicktime", "attachments/a/c.mov", Type::video, Mode::externalApplication, std::nullopt},
        {"clip.MKV", std::nullopt, "attachments/a/c.mkv", Type::video, Mode::externalApplication, std::nullopt},
        {"archive.zip", "application/zip", "attachments/a/z.zip", Type::external, Mode::externalApplication,
         std::nullopt},
        {"shot.heic", "", "attachments/a/s.heic", Type::image, Mode::inAppPreview, AttachmentPreviewType::image},
        {"README", std::nullopt, "attachments/a/README", Type::unknown, Mode::externalApplication, std::nullopt},
        {".env", std::nullopt, "attachments/a/.env", Type::unknown, Mode::externalApplication, std::nullopt},
        {"photo.", std::nullopt, "attachments/a/photo", Type::external, Mode::externalApplication, std::nullopt},
        {"dir.png/README", std::nullopt, "attachments/a/README", Type::unknown, Mode::externalApplication,
         std::nullopt},
        {"photo.png", "image/png", "   ", Type::unknown, Mode::unsupported, std::nullopt},
    };
    for (const auto& c : cases) {
        const AttachmentDescriptor descriptor{
            .fileName = QString::fromUtf8(c.name),
            .storagePath = QString::fromUtf8(c.storagePath),
            .mimeType = c.mimeType.has_value() ? std::optional<QString>(QString::fromUtf8(*c.mimeType)) : std::nullopt};
        const AttachmentOpenStrategy strategy = AttachmentOpenResolver::resolve(descriptor);
        EXPECT_EQ(strategy.fileType, c.type) << c.name << " " << c.mimeType.value_or("(none)");
        EXPECT_EQ(strategy.openMode, c.mode) << c.name << " " << c.mimeType.value_or("(none)");
        EXPECT_EQ(strategy.previewType, c.preview) << c.name << " " << c.mimeType.value_or("(none)");
    }
}

TEST(AttachmentDescriptorTest, ExtensionIsTheLastDotSuffixOfTheLastSegment)
{
    const struct {
        const char* name;
        // No extension and an empty one are different results: README gives nullopt, "photo."
        // gives "". A leading dot as in .env starts a name, not an extension, and in a.b/README
        // the dot belongs to the folder. Case and trailing blanks are dropped, so "Photo.JPG "
        // gives "jpg".
        std::optional<const char*> extension;
    } cases[] = {
        {"notes.tar.gz", "gz"}, {"Photo.JPG ", "jpg"},        {"README", std::nullopt}, {".env", std::nullopt},
        {"photo.", ""},         {"a.b/README", std::nullopt}, {"a\\b.txt", "txt"},
    };
    for (const auto& c : cases) {
        const AttachmentDescriptor descriptor{.fileName = QString::fromUtf8(c.name), .storagePath = {}, .mimeType = {}};
        const std::optional<QString> expected =
            c.extension.has_value() ? std::optional<QString>(QString::fromUtf8(*c.extension)) : std::nullopt;
        EXPECT_EQ(descriptor.normalizedExtension(), expected) << c.name;
    }
}

} // namespace
} // namespace quillory
