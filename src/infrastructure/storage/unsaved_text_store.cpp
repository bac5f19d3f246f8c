#include "infrastructure/storage/unsaved_text_store.h"

#include "infrastructure/storage/atomic_file_writer.h"
#include "infrastructure/storage/storage_root_digest.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <nlohmann/json.hpp>

namespace quillory {
namespace {

using Json = nlohmann::ordered_json;

// Far beyond any prompt; a larger file is not one this store wrote.
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

std::optional<QString> textField(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(found->get<std::string>());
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
    const Json object{
        {"conversationId", text.conversationId.toStdString()},
        {"dialogId", text.dialogId.toStdString()},
        {"text", text.text.toStdString()},
        {"keptAt", text.keptAt},
    };
    AtomicFileWriter::writeBytes(QByteArray::fromStdString(object.dump(2)), filePath_);
}

std::optional<UnsavedText> UnsavedTextStore::read() const
{
    QFile file(filePath_);
    if (file.size() > kMaxFileBytes || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // Flat by construction: the parser refuses anything nested deeper than that.
    const Json object = Json::parse(
        bytes.begin(), bytes.end(), [](int depth, Json::parse_event_t, Json&) { return depth <= 1; }, false);
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto conversationId = textField(object, "conversationId");
    const auto dialogId = textField(object, "dialogId");
    const auto text = textField(object, "text");
    const auto keptAt = object.find("keptAt");
    if (!conversationId || !dialogId || !text) {
        return std::nullopt;
    }
    return UnsavedText{*conversationId, *dialogId, *text,
                       keptAt != object.end() && keptAt->is_number_integer() ? keptAt->get<qint64>() : 0};
}

void UnsavedTextStore::discard() const
{
    QFile::remove(filePath_);
}

} // namespace quillory
