/*
 * Supplies the basic steps for reading sync messages: parsing a body, finding a member, converting
 * integers and strings, and raising FormatError. Lookup and integer conversion report failure
 * through their result, leaving callers to choose the message.
 */
#include "infrastructure/network/sync/sync_wire_reader.h"

#include "core/quillory_error.h"

#include <QByteArray>

#include <cmath>
#include <limits>

namespace quillory::sync_wire {

// A value that is not an object has no members to find, so it gives null too.
const Json* member(const Json& object, std::string_view key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

Json* member(Json& object, std::string_view key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

std::optional<qint64> integerValue(const Json& value)
{
    // The library calls unsigned values integers as well; they are kept out here so that the
    // branch below can check them against the signed maximum.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        return value.get<qint64>();
    }
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) {
            return std::nullopt;
        }
        return static_cast<qint64>(unsignedValue);
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // 2^63 is exactly representable; anything from it on does not fit.
        constexpr double limit = 9223372036854775808.0;
        // 12.0 passes and gives 12, 12.5 gives none. The lower bound is inclusive because -2^63
        // fits, while +2^63 does not.
        if (!std::isfinite(number) || std::trunc(number) != number || number >= limit || number < -limit) {
            return std::nullopt;
        }
        return static_cast<qint64>(number);
    }
    return std::nullopt;
}

// The value must already be known to be a string; for another kind get_ref throws the library's
// type error, not a FormatError.
QString toQString(const Json& stringValue)
{
    const std::string& text = stringValue.get_ref<const std::string&>();
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void reject(const char* message)
{
    throw FormatError(QString::fromUtf8(message));
}

void reject(const QString& message)
{
    throw FormatError(message);
}

Json parseBody(const QByteArray& body)
{
    try {
        return Json::parse(body.begin(), body.end());
    } catch (const Json::parse_error& error) {
        throw FormatError(QString::fromUtf8(error.what()));
    }
}

} // namespace quillory::sync_wire
