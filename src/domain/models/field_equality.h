#pragma once

#include <QString>

#include <cstddef>
#include <cstring>
#include <optional>
#include <tuple>
#include <utility>

namespace quillory::field_equality {

// QString's operator== goes through the general ordering comparison, which costs as much for two
// equal short texts as for a long ordering; list records are compared by the ten thousand on
// every change, and their texts are mostly equal and often share their data. Equal texts have
// equal sizes and, unless they share data, equal UTF-16 code units: exactly QString's equality.
// Always inlined: called out of line, the call costs as much as the comparison of two short texts.
Q_ALWAYS_INLINE bool sameText(const QString& a, const QString& b)
{
    return a.size() == b.size() &&
           (a.constData() == b.constData() ||
            std::memcmp(a.constData(), b.constData(), std::size_t(a.size()) * sizeof(QChar)) == 0);
}

Q_ALWAYS_INLINE bool sameValue(const QString& a, const QString& b)
{
    return sameText(a, b);
}

Q_ALWAYS_INLINE bool sameValue(const std::optional<QString>& a, const std::optional<QString>& b)
{
    return a.has_value() == b.has_value() && (!a || sameText(*a, *b));
}

template <class T> bool sameValue(const T& a, const T& b)
{
    return a == b;
}

// Whether two ties of the same members hold equal values, member by member.
template <class... Members>
bool sameMembers(const std::tuple<const Members&...>& a, const std::tuple<const Members&...>& b)
{
    return [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        return (sameValue(std::get<I>(a), std::get<I>(b)) && ...);
    }
    (std::index_sequence_for<Members...>{});
}

} // namespace quillory::field_equality
