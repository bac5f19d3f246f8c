#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// How the loopback server reads the fields of the requests it is sent: leniently, as a missing field
// and one of the wrong type both read as absent.
namespace quillory::testing {

// The text member `key` of `object`; empty when it is missing or not a string.
inline QString textField(const nlohmann::ordered_json& object, const char* key)
{
    const auto found = object.is_object() ? object.find(key) : object.end();
    return object.is_object() && found != object.end() && found->is_string()
               ? QString::fromStdString(found->get<std::string>())
               : QString();
}

// The integer member `key` of `object`; none when it is missing or not an integer.
inline std::optional<qint64> integerField(const nlohmann::ordered_json& object, const char* key)
{
    const auto found = object.is_object() ? object.find(key) : object.end();
    if (!object.is_object() || found == object.end() || !found->is_number_integer()) {
        return std::nullopt;
    }
    return found->get<qint64>();
}

} // namespace quillory::testing
