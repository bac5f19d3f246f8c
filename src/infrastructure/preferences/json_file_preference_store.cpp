/*
 * Holds the whole JSON object in memory and answers reads from it. The constructor loads it once,
 * checking size and nesting before the full parse. Each setter goes through put, which edits a
 * copy and hands it to commit; remove and clear call commit directly. commit serialises the new
 * object, then either writes the file before adopting it or adopts it first and queues the text.
 * The background writer receives only that text, so values_ itself is not shared with it.
 */
#include "infrastructure/preferences/json_file_preference_store.h"

#include "core/utils/app_logger.h"
#include "infrastructure/preferences/preference_store_error.h"
#include "infrastructure/storage/app_storage_exception.h"
#include "infrastructure/storage/atomic_file_writer.h"
#include "infrastructure/storage/background_file_writer.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cmath>
#include <cstdint>
#include <limits>

namespace quillory {
namespace {

// Preferences are a flat object of small values. A file far beyond that (nested deeper than any
// value we write, or megabytes long) is damaged or hostile and is treated like unparsable text:
// every later copy of a deeply nested value would recurse once per level and overflow the stack.
constexpr int kMaxNestingDepth = 32;
constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

// Walks the text without building anything and stops at the first level past the limit, so a
// file nested millions deep costs neither memory nor stack.
class NestingDepthCheck final : public nlohmann::json_sax<nlohmann::ordered_json> {
public:
    // Scalars do not change the depth, so their callbacks just return true; false from a callback
    // ends sax_parse with false.
    bool null() override { return true; }
    bool boolean(bool /*value*/) override { return true; }
    bool number_integer(number_integer_t /*value*/) override { return true; }
    bool number_unsigned(number_unsigned_t /*value*/) override { return true; }
    bool number_float(number_float_t /*value*/, const string_t& /*text*/) override { return true; }
    bool string(string_t& /*value*/) override { return true; }
    bool binary(binary_t& /*value*/) override { return true; }
    bool start_object(std::size_t /*elements*/) override { return enter(); }
    bool key(string_t& /*value*/) override { return true; }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t /*elements*/) override { return enter(); }
    bool end_array() override { return leave(); }
    bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                     const nlohmann::detail::exception& /*error*/) override
    {
        // Malformed text ends the walk with false, just as excessive depth does, so loadValues
        // handles both in one branch.
        return false;
    }

private:
    // The depth is raised before it is compared and the outermost object counts as 1, so 32 open
    // containers pass and the 33rd stops the walk.
    bool enter() { return ++depth_ <= kMaxNestingDepth; }
    bool leave()
    {
        // Closing a container gives its level back, so siblings do not add up: [[],[]] peaks at 2.
        --depth_;
        return true;
    }

    int depth_ = 0;
};

bool withinNestingLimit(const QByteArray& bytes)
{
    NestingDepthCheck check;
    // The last argument turns strict mode off, so text after the first complete value passes here;
    // the full parse in loadValues still rejects it.
    return nlohmann::ordered_json::sax_parse(bytes.begin(), bytes.end(), &check,
                                             nlohmann::ordered_json::input_format_t::json, false);
}

// Moves a file that cannot be parsed out of the way; the next write would otherwise lose it.
void keepAside(const QString& filePath, AppLogger* logger)
{
    const QString asidePath = filePath + QStringLiteral(".corrupt");
    // QFile::rename refuses to overwrite an existing file, so an older copy has to go first or the
    // move would fail.
    QFile::remove(asidePath);
    const bool kept = QFile::rename(filePath, asidePath);
    // Checked only after the move, so a store without a logger still sets the file aside.
    if (logger == nullptr) {
        return;
    }
    LogDetails details = LogDetails::object();
    details["path"] = QDir::toNativeSeparators(filePath).toStdString();
    if (kept) {
        details["keptAs"] = QDir::toNativeSeparators(asidePath).toStdString();
    }
    logger->warning(kept ? QStringLiteral("preferences file could not be read and was kept aside; using defaults")
                         : QStringLiteral("preferences file could not be read or kept aside; using defaults"),
                    QStringLiteral("preferences"), details);
}

// Returns an object on every path, which the key lookups and edits on values_ rely on. A file of
// zero length is a parse error, so it is set aside too.
nlohmann::ordered_json loadValues(const QString& filePath, AppLogger* logger)
{
    QFile file(filePath);
    // A file that cannot be opened stays where it is, since nothing is known about its content.
    if (!file.open(QIODevice::ReadOnly)) {
        return nlohmann::ordered_json::object();
    }
    if (file.size() <= kMaxFileBytes) {
        const QByteArray bytes = file.read(kMaxFileBytes);
        file.close();
        if (withinNestingLimit(bytes)) {
            // With exceptions off, bad text yields a discarded value. is_object() rejects that
            // along with valid JSON of another shape, such as [1].
            auto parsed = nlohmann::ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false);
            if (parsed.is_object()) {
                return parsed;
            }
        }
    }
    // An oversized file arrives here still open, and Windows refuses to rename an open file; after
    // the read path this second close does nothing.
    file.close();
    keepAside(filePath, logger);
    return nlohmann::ordered_json::object();
}

std::string keyOf(const QString& key)
{
    return key.toStdString();
}

} // namespace

QString JsonFilePreferenceStore::defaultFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("preferences.json"));
}

// Members are initialised in declaration order, so filePath_ must stay declared before values_:
// loadValues reads the member, the parameter having been moved from.
JsonFilePreferenceStore::JsonFilePreferenceStore(QString filePath, AppLogger* logger, PreferenceWrites writes)
    : filePath_(std::move(filePath))
    , values_(loadValues(filePath_, logger))
{
    if (writes == PreferenceWrites::inBackground) {
        // The callback captures its own copy of the path and the bare logger pointer, not the
        // store, so a logger passed in must outlive the writer.
        writer_ = std::make_unique<BackgroundFileWriter>(filePath_, [path = filePath_, logger](const QString& failure) {
            if (logger == nullptr) {
                return;
            }
            LogDetails details = LogDetails::object();
            details["path"] = QDir::toNativeSeparators(path).toStdString();
            logger->warning(QStringLiteral("preferences could not be saved"), QStringLiteral("preferences"), details,
                            failure);
        });
    }
}

// The write in flight reaches the disk first.
JsonFilePreferenceStore::~JsonFilePreferenceStore() = default;

void JsonFilePreferenceStore::waitForWrites()
{
    // Without a writer each change has finished its file write before returning, so there is
    // nothing to wait for.
    if (writer_) {
        writer_->waitForWrites();
    }
}

// The pointer leads into values_ and is good only until the next commit replaces that object. A
// key holding JSON null is found, so containsKey answers true while the typed getters answer none.
const nlohmann::ordered_json* JsonFilePreferenceStore::find(const QString& key) const
{
    const auto it = values_.find(keyOf(key));
    return it == values_.end() ? nullptr : &*it;
}

bool JsonFilePreferenceStore::containsKey(const QString& key) const
{
    return find(key) != nullptr;
}

// ordered_json keeps insertion order, so keys come in file order with new ones at the end;
// overwriting a value keeps its place.
QStringList JsonFilePreferenceStore::keys() const
{
    QStringList result;
    for (const auto& [key, value] : values_.items()) {
        result.append(QString::fromStdString(key));
    }
    return result;
}

std::optional<bool> JsonFilePreferenceStore::getBool(const QString& key) const
{
    const auto* value = find(key);
    if (value == nullptr || !value->is_boolean()) {
        return std::nullopt;
    }
    return value->get<bool>();
}

std::optional<qint64> JsonFilePreferenceStore::getInt(const QString& key) const
{
    const auto* value = find(key);
    if (value == nullptr || !value->is_number_integer()) {
        return std::nullopt;
    }
    // The parser stores non-negative integers as unsigned, so a 5 loaded from the file takes this
    // branch. Anything above 9223372036854775807 reads as absent instead of wrapping to a negative
    // number.
    if (value->is_number_unsigned()) {
        const auto unsignedValue = value->get<std::uint64_t>();
        if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) {
            return std::nullopt;
        }
        return static_cast<qint64>(unsignedValue);
    }
    return value->get<qint64>();
}

std::optional<double> JsonFilePreferenceStore::getDouble(const QString& key) const
{
    const auto* value = find(key);
    if (value == nullptr || !value->is_number()) {
        return std::nullopt;
    }
    // Integers beyond 2^53 are rounded here: 9007199254740993 reads as 9007199254740992.
    const double number = value->get<double>();
    return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

std::optional<QString> JsonFilePreferenceStore::getString(const QString& key) const
{
    const auto* value = find(key);
    if (value == nullptr || !value->is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(value->get<std::string>());
}

std::optional<QStringList> JsonFilePreferenceStore::getStringList(const QString& key) const
{
    const auto* value = find(key);
    if (value == nullptr || !value->is_array()) {
        return std::nullopt;
    }
    QStringList result;
    for (const auto& item : *value) {
        // One element of another type makes the whole list absent instead of shortening it; an
        // empty array still gives an empty list.
        if (!item.is_string()) {
            return std::nullopt;
        }
        result.append(QString::fromStdString(item.get<std::string>()));
    }
    return result;
}

void JsonFilePreferenceStore::setBool(const QString& key, bool value)
{
    put(key, value);
}

void JsonFilePreferenceStore::setInt(const QString& key, qint64 value)
{
    put(key, value);
}

void JsonFilePreferenceStore::setDouble(const QString& key, double value)
{
    // JSON has no spelling for NaN or infinities; such a value would come back as null.
    if (!std::isfinite(value)) {
        throw PreferenceStoreError(QStringLiteral("The preference \"%1\" cannot store a non-finite number.").arg(key));
    }
    put(key, value);
}

void JsonFilePreferenceStore::setString(const QString& key, const QString& value)
{
    put(key, value.toStdString());
}

void JsonFilePreferenceStore::setStringList(const QString& key, const QStringList& value)
{
    // Created explicitly as an array so that an empty list is stored as [] and not as null, which
    // getStringList would read as absent.
    auto array = nlohmann::ordered_json::array();
    for (const auto& item : value) {
        array.push_back(item.toStdString());
    }
    put(key, std::move(array));
}

void JsonFilePreferenceStore::remove(const QString& key)
{
    // Removing an absent key causes no write, whereas setting an unchanged value or clearing an
    // empty store still does.
    if (!containsKey(key)) {
        return;
    }
    auto next = values_;
    next.erase(keyOf(key));
    commit(std::move(next));
}

void JsonFilePreferenceStore::clear()
{
    commit(nlohmann::ordered_json::object());
}

void JsonFilePreferenceStore::put(const QString& key, nlohmann::ordered_json value)
{
    // Edits a copy so that values_ keeps its old content if commit throws.
    auto next = values_;
    next[keyOf(key)] = std::move(value);
    commit(std::move(next));
}

// Takes the complete next state. In immediate mode the file goes first and memory follows; in
// background mode memory goes first, because the outcome is not known yet.
void JsonFilePreferenceStore::commit(nlohmann::ordered_json next)
{
    // Indents by two spaces and keeps non-ASCII text as it is; invalid UTF-8 becomes the
    // replacement character instead of making dump throw.
    const std::string text = next.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    if (writer_) {
        values_ = std::move(next);
        writer_->write(QByteArray::fromStdString(text));
        return;
    }
    try {
        // Whole or not at all: a full disk or a crash mid-write leaves the last good file.
        AtomicFileWriter::writeBytes(QByteArray::fromStdString(text), filePath_);
    } catch (const AppStorageException& failure) {
        throw PreferenceStoreError(QStringLiteral("The preferences could not be saved. ") + failure.message());
    }
    // Reached only after a successful write, so memory never runs ahead of the file in this mode.
    values_ = std::move(next);
}

} // namespace quillory
