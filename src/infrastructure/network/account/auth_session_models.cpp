/*
 * Holds the readers that the fromJson methods of the payloads are built on. Each keyed reader
 * looks its key up through member and then applies its own rule about types. The required readers
 * and boolFromJson report a violation through expected, while the optional ones answer none.
 * parseTimestamp stands between the two: it forgives absent or unreadable text but throws for a
 * type that cannot be a time.
 */
#include "infrastructure/network/account/auth_session_models.h"

#include "core/quillory_error.h"

#include <QTimeZone>

#include <cmath>

namespace quillory::auth_json {
namespace {

// A non-object and a missing key give the same null, so callers need one check. The pointer leads
// into the given object and is valid only as long as that object is alive and unchanged.
const Json* member(const Json& object, std::string_view key)
{
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Never returns; callers rely on that when they dereference the value after their check, and
// boolFromJson when it ends without a return.
[[noreturn]] void expected(std::string_view key, const char* what)
{
    throw FormatError(
        QStringLiteral("Expected \"%1\" to be %2.")
            .arg(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())), QString::fromUtf8(what)));
}

// Chooses the unit by magnitude: 1,700,000,000 is read as seconds and 1,700,000,000,000 as
// milliseconds, both the same moment in November 2023. The limit itself, 100,000,000,000, already
// counts as milliseconds and falls in 1973.
std::optional<QDateTime> fromEpochInteger(qint64 value)
{
    const bool seconds = value > -100'000'000'000 && value < 100'000'000'000;
    return seconds ? QDateTime::fromSecsSinceEpoch(value, Qt::UTC) : QDateTime::fromMSecsSinceEpoch(value, Qt::UTC);
}

} // namespace

QString requiredString(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    if (!value || !value->is_string()) {
        expected(key, "a non-empty string");
    }
    const QString trimmed = QString::fromStdString(value->get<std::string>()).trimmed();
    if (trimmed.isEmpty()) {
        expected(key, "a non-empty string");
    }
    return trimmed;
}

Json requiredObject(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    if (!value || !value->is_object()) {
        expected(key, "a JSON object");
    }
    return *value;
}

bool boolFromJson(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    if (value && value->is_boolean()) {
        return value->get<bool>();
    }
    if (value && value->is_string()) {
        const QString text = QString::fromStdString(value->get<std::string>()).trimmed().toLower();
        if (text == QStringLiteral("true")) {
            return true;
        }
        if (text == QStringLiteral("false")) {
            return false;
        }
    }
    // Numbers end here as well: 1 and 0 do not stand for true and false, nor does the text "yes".
    expected(key, "a boolean");
}

std::optional<qint64> intFromMap(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (value->is_number_integer()) {
        return value->get<qint64>();
    }
    if (value->is_number_float()) {
        const double number = value->get<double>();
        // Converting a double outside the range of qint64 is undefined, so the bound sits just
        // below the type's maximum of about 9.22e18.
        if (!std::isfinite(number) || std::abs(number) >= 9.2e18) {
            return std::nullopt;
        }
        return static_cast<qint64>(std::trunc(number));
    }
    return std::nullopt;
}

std::optional<QString> stringFromMap(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    if (!value || !value->is_string()) {
        return std::nullopt;
    }
    const QString trimmed = QString::fromStdString(value->get<std::string>()).trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return trimmed;
}

std::optional<QDateTime> parseTimestamp(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    if (!value || value->is_null()) {
        return std::nullopt;
    }
    if (value->is_string()) {
        const QString text = QString::fromStdString(value->get<std::string>()).trimmed();
        if (text.isEmpty()) {
            return std::nullopt;
        }
        QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!parsed.isValid()) {
            parsed = QDateTime::fromString(text, Qt::ISODate);
        }
        if (!parsed.isValid()) {
            return std::nullopt;
        }
        // Brings all texts to UTC: "2024-05-01T12:00:00+02:00" becomes 10:00 UTC.
        return parsed.toUTC();
    }
    if (value->is_number_integer()) {
        return fromEpochInteger(value->get<qint64>());
    }
    if (value->is_number_float()) {
        const double number = value->get<double>();
        if (!std::isfinite(number) || std::abs(number) >= 9.2e18) {
            return std::nullopt;
        }
        return fromEpochInteger(static_cast<qint64>(std::trunc(number)));
    }
    throw FormatError(QStringLiteral("Unsupported timestamp value: ") + QString::fromStdString(value->dump()));
}

Json decodeJsonObject(const QString& text)
{
    Json json;
    try {
        json = Json::parse(text.toStdString());
    } catch (const Json::parse_error& error) {
        // Rethrown so that callers meet one error type for broken JSON and for JSON that is not an
        // object.
        throw FormatError(QString::fromUtf8(error.what()));
    }
    if (!json.is_object()) {
        throw FormatError(QStringLiteral("Expected a JSON object."));
    }
    return json;
}

} // namespace quillory::auth_json
