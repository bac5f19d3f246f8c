/*
 * Looks up one key at a time in a parsed JSON object and converts the value only after testing its
 * type, so wrong input ends in a fallback rather than an exception. The readers share one lookup,
 * which treats a non-object and a missing key alike. The writers produce forms the matching
 * readers take back, with null standing for none.
 */
#include "application/workspace/view_state/view_state_json.h"

#include <limits>

namespace quillory::view_state_json {
namespace {

// The pointer refers into the given object and is valid only while that stays alive and unchanged.
const Json* member(const Json& object, const char* key)
{
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// The value must already be a string, as get_ref throws for another type; callers test is_string
// first.
QString toQString(const Json& text)
{
    return QString::fromStdString(text.get_ref<const std::string&>());
}

} // namespace

const Json* objectMember(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    return value != nullptr && value->is_object() ? value : nullptr;
}

std::optional<QString> readNonEmptyText(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    if (value == nullptr || !value->is_string() || value->get_ref<const std::string&>().empty()) {
        return std::nullopt;
    }
    return toQString(*value);
}

QString readText(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    return value != nullptr && value->is_string() ? toQString(*value) : QString();
}

bool readBool(const Json& object, const char* key, bool fallback)
{
    const Json* value = member(object, key);
    return value != nullptr && value->is_boolean() ? value->get<bool>() : fallback;
}

int readInteger(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    if (value == nullptr) {
        return 0;
    }
    // Unsigned values come first because is_number_integer is true for them too:
    // 18446744073709551615 read as signed would turn into -1 and pass the range test. Here
    // 3000000000 exceeds 2147483647 and gives 0.
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        return number <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(number) : 0;
    }
    if (value->is_number_integer()) {
        const auto number = value->get<std::int64_t>();
        return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()
                   ? static_cast<int>(number)
                   : 0;
    }
    // Floating values end here, so 3.0 gives 0 just as 3.5 does.
    return 0;
}

double readNumber(const Json& object, const char* key)
{
    return readOptionalNumber(object, key).value_or(0.0);
}

std::optional<double> readOptionalNumber(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    if (value == nullptr || !value->is_number()) {
        return std::nullopt;
    }
    return value->get<double>();
}

QStringList readTextList(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    QStringList texts;
    if (value == nullptr || !value->is_array()) {
        return texts;
    }
    for (const Json& element : *value) {
        if (element.is_string()) {
            texts.append(toQString(element));
        }
    }
    return texts;
}

Json writeText(const QString& text)
{
    return text.toStdString();
}

Json writeOptionalText(const std::optional<QString>& text)
{
    return text ? writeText(*text) : Json(nullptr);
}

Json writeOptionalNumber(const std::optional<double>& number)
{
    return number ? Json(*number) : Json(nullptr);
}

Json writeTextList(const QStringList& texts)
{
    // Starts as an array because a default Json is null, and an empty list would then be written
    // as null instead of [].
    Json array = Json::array();
    for (const QString& text : texts) {
        array.push_back(writeText(text));
    }
    return array;
}

} // namespace quillory::view_state_json
