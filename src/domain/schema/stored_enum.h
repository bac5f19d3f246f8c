#pragma once

#include "core/quillory_error.h"

#include <QString>

#include <array>
#include <concepts>
#include <string_view>
#include <vector>

namespace quillory {

// Describes an enumeration whose values are stored in TEXT columns by name. A specialisation
// gives `typeName` and `names`, the value names indexed by the enumerators' underlying values
// (declared 0, 1, 2, ... in order).
template <typename E> struct StoredEnumTraits;

template <typename E>
concept StoredEnum = std::is_enum_v<E> && requires
{
    {
        StoredEnumTraits<E>::typeName
        } -> std::convertible_to<std::string_view>;
    StoredEnumTraits<E>::names.size();
};

// The name written to the database and sent over the wire.
template <StoredEnum E> QString enumName(E value)
{
    const auto index = static_cast<std::size_t>(value);
    const std::string_view name = StoredEnumTraits<E>::names.at(index);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The value whose name equals `name` exactly (case-sensitive); there is no fallback.
template <StoredEnum E> E enumFromName(const QString& name)
{
    const auto& names = StoredEnumTraits<E>::names;
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (name == QLatin1String(names[index].data(), static_cast<qsizetype>(names[index].size()))) {
            return static_cast<E>(index);
        }
    }
    throw ArgumentError(QStringLiteral("No enum value with that name"));
}

// The form used in messages and logs: the type's name, a point and the value's name.
template <StoredEnum E> QString enumText(E value)
{
    const std::string_view typeName = StoredEnumTraits<E>::typeName;
    return QString::fromLatin1(typeName.data(), static_cast<qsizetype>(typeName.size())) + QLatin1Char('.') +
           enumName(value);
}

// Every value in declaration order.
template <StoredEnum E> std::vector<E> enumValues()
{
    std::vector<E> values;
    values.reserve(StoredEnumTraits<E>::names.size());
    for (std::size_t index = 0; index < StoredEnumTraits<E>::names.size(); ++index) {
        values.push_back(static_cast<E>(index));
    }
    return values;
}

} // namespace quillory
