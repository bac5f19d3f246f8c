/*
 * Sorts attachments into images, texts and the rest from a MIME type and a file name, and picks
 * the fence language for inlined text. Type comparisons are case-sensitive while names are lowered
 * first, so callers pass types in lower case. An attachment can count as both image and text, so
 * the order in which a caller asks decides.
 */
#include "application/services/prompt_copy/prompt_attachment_kind.h"

#include <QMimeDatabase>

#include <array>
#include <utility>

namespace quillory::prompt_attachment_kind {
namespace {

constexpr std::array<const char*, 8> kImageExtensions{".png",  ".jpg", ".jpeg", ".gif",
                                                      ".webp", ".bmp", ".heic", ".heif"};

// No two extensions here can end the same name, so the first match is the only one.
constexpr std::array<std::pair<const char*, const char*>, 34> kFenceLanguages{{
    {".c", "c"},
    {".cc", "cpp"},
    {".cpp", "cpp"},
    {".css", "css"},
    {".csv", "csv"},
    {".dart", "dart"},
    {".go", "go"},
    {".h", "c"},
    {".hpp", "cpp"},
    {".html", "html"},
    {".java", "java"},
    {".js", "javascript"},
    {".json", "json"},
    {".kt", "kotlin"},
    {".log", "text"},
    {".md", "markdown"},
    {".markdown", "markdown"},
    {".mjs", "javascript"},
    {".py", "python"},
    {".rb", "ruby"},
    {".rs", "rust"},
    {".scss", "scss"},
    {".sh", "bash"},
    {".sql", "sql"},
    {".svg", "xml"},
    {".swift", "swift"},
    {".toml", "toml"},
    {".ts", "typescript"},
    {".tsx", "tsx"},
    {".txt", "text"},
    {".xml", "xml"},
    {".yaml", "yaml"},
    {".yml", "yaml"},
    {".zsh", "bash"},
}};

// Matched whole, so a type with a parameter after it, such as a charset, is not found here and
// falls to the file name.
constexpr std::array<const char*, 6> kTextApplicationTypes{"application/json", "application/ld+json",
                                                           "application/sql",  "application/xml",
                                                           "application/x-sh", "application/x-yaml"};

// The dot is part of each extension: "main.cc" ends with ".cc" but not with ".c", and a file named
// just "go" matches nothing.
std::optional<QString> fenceLanguageOf(const QString& originalFilename)
{
    const QString name = originalFilename.toLower();
    for (const auto& [extension, language] : kFenceLanguages) {
        if (name.endsWith(QLatin1String(extension))) {
            return QString::fromLatin1(language);
        }
    }
    return std::nullopt;
}

} // namespace

bool isImage(const QString& mimeType, const QString& originalFilename)
{
    if (mimeType.startsWith(QLatin1String("image/"))) {
        return true;
    }
    // The name is tried even when the type says otherwise: "shot.PNG" stored as text/plain still
    // counts as an image.
    const QString name = originalFilename.toLower();
    for (const char* extension : kImageExtensions) {
        if (name.endsWith(QLatin1String(extension))) {
            return true;
        }
    }
    return false;
}

bool isText(const QString& mimeType, const QString& originalFilename)
{
    if (mimeType.startsWith(QLatin1String("text/"))) {
        return true;
    }
    for (const char* type : kTextApplicationTypes) {
        if (mimeType == QLatin1String(type)) {
            return true;
        }
    }
    // The fence table doubles as the list of text extensions, so adding a row there also makes
    // such files count as text.
    return fenceLanguageOf(originalFilename).has_value();
}

QString fenceLanguageFor(const QString& originalFilename)
{
    return fenceLanguageOf(originalFilename).value_or(QStringLiteral("text"));
}

std::optional<QString> mimeTypeForExtension(const QString& path)
{
    const QMimeDatabase database;
    // MatchExtension looks at the name only and never opens the file, so `path` may also be a bare
    // file name.
    const QMimeType type = database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    // Qt answers an unknown extension with its default type, application/octet-stream. Returning
    // none instead lets a caller try another name.
    if (!type.isValid() || type.isDefault()) {
        return std::nullopt;
    }
    return type.name();
}

} // namespace quillory::prompt_attachment_kind
