#pragma once

#include <QString>

#include <optional>

namespace quillory {

// How the copies sort an attachment by its MIME type and its file name.
namespace prompt_attachment_kind {

// An image type, or a name ending in one of the eight image extensions (any letter case).
bool isImage(const QString& mimeType, const QString& originalFilename);
// A text type, or a name ending in one of the extensions that carry a fence language.
bool isText(const QString& mimeType, const QString& originalFilename);
// The fence language for the extension that ends the name, else "text".
QString fenceLanguageFor(const QString& originalFilename);
// The type a common table gives the extension of `path`; none when it knows none.
std::optional<QString> mimeTypeForExtension(const QString& path);

} // namespace prompt_attachment_kind
} // namespace quillory
