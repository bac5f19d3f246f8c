#pragma once

#include "core/quillory_error.h"
#include "domain/schema/column_codec.h"
#include "domain/schema/column_map.h"
#include "domain/schema/column_options.h"
#include "domain/schema/sql_row.h"
#include "domain/schema/sql_value_hash.h"
#include "domain/schema/table_spec.h"
#include "domain/schema/value.h"

#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <type_traits>
#include <vector>

// Everything a table needs comes from one column list. A table header writes
//
//   #define QUILLORY_PROJECTS_COLUMNS(X)
//       X(id, QString, "id", ColumnOptions())
//       X(archivedAt, std::optional<qint64>, "archived_at", ColumnOptions()) ...
//   QUILLORY_DEFINE_TABLE(Project, ProjectsCompanion, ProjectsTable, "projects", QUILLORY_PROJECTS_COLUMNS,
//                         (QStringList{"id"}), (QList<QStringList>{}))
//
// which declares the row struct `Project` (one field per column, std::optional where the column
// takes NULL), the change set `ProjectsCompanion` (one Value per column) and `ProjectsTable` (the
// column enumeration and the TableSpec). The generic functions below give every table its column
// maps, reading, text and JSON forms and hash.

namespace quillory {

// The change-set type of a table that is never written through one.
struct NoCompanion {};

template <typename Field>
ColumnSpec makeColumnSpec(const QString& fieldName, const QString& sqlName, const ColumnOptions& options)
{
    using Base = ColumnBaseType<Field>;
    ColumnSpec column;
    column.fieldName = fieldName;
    column.sqlName = sqlName;
    column.kind = ColumnCodec<Base>::kind;
    column.nullable = FieldTraits<Field>::nullable;
    column.defaultLiteral = options.defaultLiteral();
    column.checkExpression = options.checkExpression();
    QStringList extras;
    if (column.kind == ColumnKind::boolean) {
        extras << QStringLiteral("CHECK (\"%1\" IN (0, 1))").arg(sqlName);
    }
    if (!options.extraConstraint().isEmpty()) {
        extras << options.extraConstraint();
    }
    column.extraConstraint = extras.join(QLatin1Char(' '));
    return column;
}

// Every field that is not null, under its column; null fields are left out.
template <typename Row> ColumnMap rowColumnMap(const Row& row)
{
    ColumnMap map;
    Row::visitFields(row, [&map](int column, const auto& field) {
        SqlValue value = fieldToSql(field);
        if (!isNull(value)) {
            map.push_back({column, std::move(value)});
        }
    });
    return map;
}

// Exactly the present values, a present null as NULL.
template <typename Companion> ColumnMap companionColumnMap(const Companion& companion)
{
    ColumnMap map;
    Companion::visitFields(companion, [&map](int column, const auto& value) {
        if (value.isPresent()) {
            map.push_back({column, valueToSql(value)});
        }
    });
    return map;
}

template <typename Row> QString rowText(const Row& row)
{
    const TableSpec& spec = Row::Table::spec();
    QStringList parts;
    Row::visitFields(row, [&](int column, const auto& field) {
        parts << spec.column(column).fieldName + QStringLiteral(": ") + fieldText(field);
    });
    return spec.rowClassName() + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

template <typename Companion> QString companionText(const Companion& companion)
{
    const TableSpec& spec = Companion::Table::spec();
    QStringList parts;
    Companion::visitFields(companion, [&](int column, const auto& value) {
        parts << spec.column(column).fieldName + QStringLiteral(": ") + valueText(value);
    });
    // The row id slot is never set by the program; it only shows in the text form.
    parts << QStringLiteral("rowid: Value.absent()");
    return spec.companionClassName() + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

template <typename Row> nlohmann::ordered_json rowJson(const Row& row)
{
    const TableSpec& spec = Row::Table::spec();
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    Row::visitFields(row, [&](int column, const auto& field) {
        json[spec.column(column).fieldName.toStdString()] = fieldJson(field);
    });
    return json;
}

template <typename Row> std::size_t rowHash(const Row& row, std::size_t seed)
{
    Row::visitFields(row, [&seed](int, const auto& field) { seed = hashSqlValue(fieldToSql(field), seed); });
    return seed;
}

template <typename Companion> std::size_t companionHash(const Companion& companion, std::size_t seed)
{
    for (const BoundColumn& entry : companionColumnMap(companion)) {
        seed = hashSqlValue(entry.value, qHashMulti(seed, entry.column));
    }
    return seed;
}

// Where each column of the table sits among a result's column names: under tablePrefix + "." +
// its SQL name (or its bare name without a prefix), the first such column; -1 where there is none.
template <typename Table>
std::vector<int> resultColumnPositions(const QStringList& names, const QString& tablePrefix = QString())
{
    const QString prefix = tablePrefix.isEmpty() ? QString() : tablePrefix + QLatin1Char('.');
    std::vector<int> positions;
    positions.reserve(Table::spec().columns().size());
    for (const ColumnSpec& column : Table::spec().columns()) {
        positions.push_back(static_cast<int>(names.indexOf(prefix + column.sqlName)));
    }
    return positions;
}

// Reads one row from `source` at the positions that resultColumnPositions found. `source` hands
// out a column as a field of kind T, none for NULL: `std::optional<T> read<T>(int position)`. A
// column that takes no NULL and is NULL or missing fails the read.
template <typename Row, typename Source>
Row readRowAt(const std::vector<int>& positions, const Source& source, const QString& tablePrefix = QString())
{
    const TableSpec& spec = Row::Table::spec();
    Row row;
    Row::visitFields(row, [&](int column, auto& field) {
        using Field = std::remove_reference_t<decltype(field)>;
        const int position = positions[static_cast<std::size_t>(column)];
        std::optional<ColumnBaseType<Field>> value;
        if (position >= 0) {
            value = source.template read<ColumnBaseType<Field>>(position);
        }
        if (value) {
            field = std::move(*value);
        } else if constexpr (FieldTraits<Field>::nullable) {
            field = std::nullopt;
        } else {
            const QString prefix = tablePrefix.isEmpty() ? QString() : tablePrefix + QLatin1Char('.');
            throw StateError(QStringLiteral("Could not read %1: the column %2 is missing or NULL.")
                                 .arg(spec.rowClassName(), prefix + spec.column(column).sqlName));
        }
    });
    return row;
}

// Reads one result row, each column looked up by name as resultColumnPositions does.
template <typename Row> Row readRow(const SqlRow& data, const QString& tablePrefix = QString())
{
    return readRowAt<Row>(resultColumnPositions<typename Row::Table>(data.columnNames(), tablePrefix), data,
                          tablePrefix);
}

// Reads the rows of one result; the column positions are looked up once, since the rows of one
// statement share their column names.
template <typename Row> std::vector<Row> readRows(const SqlRows& rows, const QString& tablePrefix = QString())
{
    std::vector<Row> read;
    if (rows.empty()) {
        return read;
    }
    const std::vector<int> positions =
        resultColumnPositions<typename Row::Table>(rows.front().columnNames(), tablePrefix);
    read.reserve(rows.size());
    for (const SqlRow& row : rows) {
        read.push_back(readRowAt<Row>(positions, row, tablePrefix));
    }
    return read;
}

} // namespace quillory

#define QUILLORY_DETAIL_ROW_FIELD(field, Type, sqlName, options) Type field{};
#define QUILLORY_DETAIL_COMPANION_FIELD(field, Type, sqlName, options)                                                 \
    ::quillory::Value<::quillory::ColumnBaseType<Type>> field{};
#define QUILLORY_DETAIL_VISIT_FIELD(field, Type, sqlName, options) visit(static_cast<int>(Table::field), self.field);
#define QUILLORY_DETAIL_ENUMERATOR(field, Type, sqlName, options) field,
#define QUILLORY_DETAIL_COLUMN_SPEC(field, Type, sqlName, options)                                                     \
    ::quillory::makeColumnSpec<Type>(QStringLiteral(#field), QStringLiteral(sqlName), options),

#define QUILLORY_DETAIL_TABLE_STRUCT(RowName, CompanionType, TableName, COLUMNS)                                       \
    struct RowName;                                                                                                    \
    struct TableName {                                                                                                 \
        using Row = RowName;                                                                                           \
        using Companion = CompanionType;                                                                               \
        enum Column : int { COLUMNS(QUILLORY_DETAIL_ENUMERATOR) columnCount };                                         \
        static const ::quillory::TableSpec& spec();                                                                    \
    };

#define QUILLORY_DETAIL_ROW_STRUCT(RowName, TableName, COLUMNS)                                                        \
    struct RowName {                                                                                                   \
        using Table = TableName;                                                                                       \
        COLUMNS(QUILLORY_DETAIL_ROW_FIELD)                                                                             \
        bool operator==(const RowName&) const = default;                                                               \
        template <typename Self, typename Visitor> static void visitFields(Self& self, Visitor&& visit)                \
        {                                                                                                              \
            COLUMNS(QUILLORY_DETAIL_VISIT_FIELD)                                                                       \
        }                                                                                                              \
        ::quillory::ColumnMap toColumns() const { return ::quillory::rowColumnMap(*this); }                            \
        QString toString() const { return ::quillory::rowText(*this); }                                                \
        nlohmann::ordered_json toJson() const { return ::quillory::rowJson(*this); }                                   \
        friend std::size_t qHash(const RowName& row, std::size_t seed = 0) { return ::quillory::rowHash(row, seed); }  \
    };

#define QUILLORY_DETAIL_COMPANION_STRUCT(CompanionName, TableName, COLUMNS)                                            \
    struct CompanionName {                                                                                             \
        using Table = TableName;                                                                                       \
        COLUMNS(QUILLORY_DETAIL_COMPANION_FIELD)                                                                       \
        bool operator==(const CompanionName&) const = default;                                                         \
        template <typename Self, typename Visitor> static void visitFields(Self& self, Visitor&& visit)                \
        {                                                                                                              \
            COLUMNS(QUILLORY_DETAIL_VISIT_FIELD)                                                                       \
        }                                                                                                              \
        ::quillory::ColumnMap toColumns() const { return ::quillory::companionColumnMap(*this); }                      \
        QString toString() const { return ::quillory::companionText(*this); }                                          \
        friend std::size_t qHash(const CompanionName& companion, std::size_t seed = 0)                                 \
        {                                                                                                              \
            return ::quillory::companionHash(companion, seed);                                                         \
        }                                                                                                              \
    };

#define QUILLORY_DETAIL_TABLE_SPEC(TableName, sqlTable, rowClass, companionClass, COLUMNS, primaryKey, uniqueKeys)     \
    inline const ::quillory::TableSpec& TableName::spec()                                                              \
    {                                                                                                                  \
        static const ::quillory::TableSpec instance(QStringLiteral(sqlTable), QStringLiteral(rowClass),                \
                                                    QStringLiteral(companionClass),                                    \
                                                    {COLUMNS(QUILLORY_DETAIL_COLUMN_SPEC)}, primaryKey, uniqueKeys);   \
        return instance;                                                                                               \
    }

// A table with a row struct and a change set. `primaryKey` is a parenthesised QStringList of SQL
// column names, `uniqueKeys` a parenthesised QList<QStringList>.
#define QUILLORY_DEFINE_TABLE(RowName, CompanionName, TableName, sqlTable, COLUMNS, primaryKey, uniqueKeys)            \
    struct CompanionName;                                                                                              \
    QUILLORY_DETAIL_TABLE_STRUCT(RowName, CompanionName, TableName, COLUMNS)                                           \
    QUILLORY_DETAIL_ROW_STRUCT(RowName, TableName, COLUMNS)                                                            \
    QUILLORY_DETAIL_COMPANION_STRUCT(CompanionName, TableName, COLUMNS)                                                \
    QUILLORY_DETAIL_TABLE_SPEC(TableName, sqlTable, #RowName, #CompanionName, COLUMNS, primaryKey, uniqueKeys)

// A table that the program never writes through a change set: a row struct only.
#define QUILLORY_DEFINE_ROW_ONLY_TABLE(RowName, TableName, sqlTable, COLUMNS, primaryKey, uniqueKeys)                  \
    QUILLORY_DETAIL_TABLE_STRUCT(RowName, ::quillory::NoCompanion, TableName, COLUMNS)                                 \
    QUILLORY_DETAIL_ROW_STRUCT(RowName, TableName, COLUMNS)                                                            \
    QUILLORY_DETAIL_TABLE_SPEC(TableName, sqlTable, #RowName, "", COLUMNS, primaryKey, uniqueKeys)
