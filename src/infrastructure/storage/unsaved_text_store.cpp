/*
 * Saves one text with its ids as a JSON object in a single file and reads it back. keep() builds
 * the object and replaces the file, read() passes the bytes to decoded(), and discard() deletes
 * the file. A successful read() leaves the file in place, so the same text comes back on a later
 * read() until discard() or another keep().
 */
#include "infrastructure/storage/unsaved_text_store.h"

#include "infrastructure/storage/atomic_file_writer.h"
#include "infrastructure/storage/library_artifact_transfer.h"
#include "infrastructure/storage/storage_root_digest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <nlohmann/json.hpp>

namespace quillory {
namespace {

using Json = nlohmann::ordered_json;

// Far beyond any prompt; a larger file is not one this store wrote.
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

const char* const kWriteBackOccasion = "libraryWriteBack";

// A missing key and a value of another type both give none, so callers need not catch a type error
// from the JSON library.
std::optional<QString> textField(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(found->get<std::string>());
}

std::optional<UnsavedText> decoded(const QByteArray& bytes)
{
    // Flat by construction: the parser refuses anything nested deeper than that.
    const Json object = Json::parse(
        bytes.begin(), bytes.end(), [](int depth, Json::parse_event_t, Json&) { return depth <= 1; }, false);
    // With exceptions switched off, malformed input yields a discarded value, which is not an
    // object and so ends here.
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto conversationId = textField(object, "conversationId");
    const auto dialogId = textField(object, "dialogId");
    const auto text = textField(object, "text");
    if (!conversationId || !dialogId || !text) {
        return std::nullopt;
    }
    // These two fields are optional: without an integer keptAt the time is 0, and an absent or
    // unknown occasion counts as a quit.
    const auto keptAt = object.find("keptAt");
    const auto occasion = textField(object, "occasion");
    return UnsavedText{
        *conversationId,
        *dialogId,
        *text,
        keptAt != object.end() && keptAt->is_number_integer() ? keptAt->get<qint64>() : 0,
        occasion == QString::fromLatin1(kWriteBackOccasion) ? UnsavedTextOccasion::libraryWriteBack
                                                            : UnsavedTextOccasion::quit,
    };
}

} // namespace

QString UnsavedTextStore::defaultFilePathFor(const QString& storageRootPath)
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("unsaved/%1.json").arg(StorageRootDigest::of(storageRootPath)));
}

UnsavedTextStore::UnsavedTextStore(QString filePath)
    : filePath_(std::move(filePath))
{
}

void UnsavedTextStore::keep(const UnsavedText& text) const
{
    Json object{
        {"conversationId", text.conversationId.toStdString()},
        {"dialogId", text.dialogId.toStdString()},
        {"text", text.text.toStdString()},
        {"keptAt", text.keptAt},
    };
    // A quit is written without the field, which decoded() reads back as a quit.
    if (text.occasion == UnsavedTextOccasion::libraryWriteBack) {
        object["occasion"] = kWriteBackOccasion;
    }
    AtomicFileWriter::writeBytes(QByteArray::fromStdString(object.dump(2)), filePath_);
}

std::optional<UnsavedText> UnsavedTextStore::read() const
{
    const QFileInfo info(filePath_);
    if (!info.exists()) {
        return std::nullopt;
    }
    QFile file(filePath_);
    // A file that is too large, cannot be opened or does not decode falls through to the move
    // below.
    if (info.size() <= kMaxFileBytes && file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        file.close();
        if (std::optional<UnsavedText> text = decoded(bytes)) {
            return text;
        }
    }
    const QString aside = LibraryArtifactTransfer::unusedSibling(filePath_, QStringLiteral(".unreadable"));
    // QFile::rename() does not overwrite an existing file. When it fails, the text stays under its
    // first name and the error carries an empty path.
    const bool moved = QFile::rename(filePath_, aside);
    const QString where = QDir::toNativeSeparators(moved ? aside : filePath_);
    throw UnreadableUnsavedTextError(
        moved ? QStringLiteral("The text kept at %1 could not be read; the file was kept as %2.")
                    .arg(QDir::toNativeSeparators(filePath_), where)
              : QStringLiteral("The text kept at %1 could not be read.").arg(where),
        moved ? aside : QString());
}

void UnsavedTextStore::discard() const
{
    QFile::remove(filePath_);
}

} // namespace quillory
