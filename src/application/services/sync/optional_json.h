#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <type_traits>

namespace quillory {

// A value of a sync payload: JSON null when absent, texts as UTF-8 strings.
template <typename T> nlohmann::ordered_json optionalJson(const std::optional<T>& value)
{
    if (!value) {
        return nullptr;
    }
    if constexpr (std::is_same_v<T, QString>) {
        return value->toStdString();
    } else {
        return *value;
    }
}

} // namespace quillory
