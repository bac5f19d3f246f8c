/*
 * Converts row fields and change-set values to SQL values, display text and JSON. The field
 * functions pick the ColumnCodec of the field's type and handle the empty std::optional
 * themselves, so the codecs deal only with real values. The value functions unwrap a Value and
 * pass it on to the field functions. The general ColumnCodec template has no definition, so a
 * field of an unsupported type fails to compile.
 */
#pragma once

#include "domain/schema/column_kind.h"
#include "domain/schema/sql_value.h"
#include "domain/schema/stored_enum.h"
#include "domain/schema/value.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace quillory {

// Conversion of one field kind to and from SQLite values and into its text and JSON forms.
// `fromSql` receives a value that is not NULL.
template <typename T> struct ColumnCodec;

template <> struct ColumnCodec<QString> {
    static constexpr ColumnKind kind = ColumnKind::text;
    static SqlValue toSql(const QString& value) { return value; }
    static QString fromSql(const SqlValue& raw);
    static QString text(const QString& value) { return value; }
    // toStdString gives UTF-8, the encoding that the JSON library expects of its strings.
    static nlohmann::ordered_json json(const QString& value) { return value.toStdString(); }
};

template <> struct ColumnCodec<qint64> {
    static constexpr ColumnKind kind = ColumnKind::integer;
    static SqlValue toSql(qint64 value) { return value; }
    static qint64 fromSql(const SqlValue& raw);
    static QString text(qint64 value) { return QString::number(value); }
    static nlohmann::ordered_json json(qint64 value) { return static_cast<std::int64_t>(value); }
};

template <> struct ColumnCodec<bool> {
    static constexpr ColumnKind kind = ColumnKind::boolean;
    // Writes exactly 0 or 1, which the generated check of a boolean column demands.
    static SqlValue toSql(bool value) { return qint64{value ? 1 : 0}; }
    static bool fromSql(const SqlValue& raw);
    static QString text(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
    static nlohmann::ordered_json json(bool value) { return value; }
};

// Covers every enum that satisfies StoredEnum. SQL and JSON both carry the plain enumName, while
// text() uses enumText, so display text should not be fed back into fromSql.
template <StoredEnum E> struct ColumnCodec<E> {
    static constexpr ColumnKind kind = ColumnKind::enumeration;
    static SqlValue toSql(E value) { return enumName(value); }
    static E fromSql(const SqlValue& raw) { return enumFromName<E>(ColumnCodec<QString>::fromSql(raw)); }
    static QString text(E value) { return enumText(value); }
    static nlohmann::ordered_json json(E value) { return enumName(value).toStdString(); }
};

// A row field is its column's kind, wrapped in std::optional when the column accepts NULL.
template <typename Field> struct FieldTraits {
    using Base = Field;
    static constexpr bool nullable = false;
};

template <typename T> struct FieldTraits<std::optional<T>> {
    using Base = T;
    static constexpr bool nullable = true;
};

// Strips the optional wrapper to find the codec type: both qint64 and std::optional<qint64> give
// qint64.
template <typename Field> using ColumnBaseType = typename FieldTraits<Field>::Base;

template <typename T> SqlValue fieldToSql(const T& value)
{
    return ColumnCodec<T>::toSql(value);
}

// For an optional field this overload is more specialized than the one above, so the compiler
// prefers it. A qint64 optional holding 5 gives the integer 5, and an empty one gives SQL NULL.
template <typename T> SqlValue fieldToSql(const std::optional<T>& value)
{
    return value ? ColumnCodec<T>::toSql(*value) : SqlValue();
}

template <typename T> QString fieldText(const T& value)
{
    return ColumnCodec<T>::text(value);
}

template <typename T> QString fieldText(const std::optional<T>& value)
{
    return value ? ColumnCodec<T>::text(*value) : QStringLiteral("null");
}

template <typename T> nlohmann::ordered_json fieldJson(const T& value)
{
    return ColumnCodec<T>::json(value);
}

template <typename T> nlohmann::ordered_json fieldJson(const std::optional<T>& value)
{
    // A default-constructed ordered_json is JSON null, so an empty field gives null and not an
    // empty object or string.
    return value ? ColumnCodec<T>::json(*value) : nlohmann::ordered_json();
}

template <typename T> SqlValue valueToSql(const Value<T>& value)
{
    return fieldToSql(value.optional());
}

// "Value(" + the value + ")" when present (a present null shows null), "Value.absent()" otherwise.
template <typename T> QString valueText(const Value<T>& value)
{
    // Absence is checked first so that a field left out of a change set stays distinct from one
    // set to null, which shows as "Value(null)".
    if (value.isAbsent()) {
        return QStringLiteral("Value.absent()");
    }
    return QStringLiteral("Value(") + fieldText(value.optional()) + QLatin1Char(')');
}

} // namespace quillory
