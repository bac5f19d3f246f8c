#pragma once

#include "domain/schema/column_map.h"
#include "domain/schema/sql_row.h"
#include "domain/schema/table_spec.h"
#include "infrastructure/database/schema/insert_mode.h"

#include <functional>
#include <optional>
#include <vector>

namespace quillory {

class SqliteConnection;
class SqliteStatement;

// Builds and runs the statements of one table from its description and column maps. Every value
// is bound with "?"; identifiers come only from the description; `where` and `orderBy` are SQL
// fragments written by the calling repository, their values bound through `parameters`.
class TableStatements {
public:
    using TextForm = std::function<QString()>;
    using RowVisitor = std::function<void(const SqliteStatement&)>;

    TableStatements(SqliteConnection& connection, const TableSpec& spec)
        : connection_(connection)
        , spec_(spec)
    {
    }

    // Validates as an insert, then inserts; answers the number of rows written.
    int insert(const ColumnMap& values, InsertMode mode, const TextForm& textForm);
    // INSERT ... ON CONFLICT(target) DO UPDATE SET ...: the update part writes `updateValues`, or
    // the inserted values again but the target's own when none are given (then they are validated
    // only as an insert).
    int upsert(const ColumnMap& insertValues, const TextForm& insertText, const std::optional<ColumnMap>& updateValues,
               const TextForm& updateText, const QStringList& conflictTarget);
    // Validates as an update; with no value to write, runs nothing and answers 0.
    int update(const ColumnMap& values, const TextForm& textForm, const QString& where,
               const std::vector<SqlValue>& parameters);
    // Hands each result row ("SELECT *", so in column order) to `visit` as the statement reaches it.
    void select(const QString& where, const std::vector<SqlValue>& parameters, const QString& orderBy,
                std::optional<qint64> limit, const RowVisitor& visit);
    // Whether any row matches `where`, without reading one.
    bool exists(const QString& where, const std::vector<SqlValue>& parameters);
    int remove(const QString& where, const std::vector<SqlValue>& parameters);

    // "key1" = ? AND "key2" = ?, over the primary key.
    static QString primaryKeyCondition(const TableSpec& spec);
    const TableSpec& spec() const { return spec_; }

private:
    // The INSERT text for these columns. The last one is kept, so that a loop writing rows with
    // the same columns through one instance builds it once.
    const QString& insertSql(const ColumnMap& values, InsertMode mode);
    QString buildInsertSql(const ColumnMap& values, InsertMode mode) const;
    // The UPDATE text, kept the same way: a claim that updates each listed row builds it once.
    const QString& updateSql(const ColumnMap& values, const QString& where);
    // "col1" = ?, "col2" = ?, over `values`.
    void appendAssignments(QString& sql, const ColumnMap& values) const;
    static void appendValues(std::vector<SqlValue>& target, const ColumnMap& values);
    static bool sameColumns(const ColumnMap& values, const std::vector<int>& columns);
    static std::vector<int> columnsOf(const ColumnMap& values);

    struct InsertText {
        InsertMode mode = InsertMode::insert;
        std::vector<int> columns;
        QString sql;
    };
    struct UpdateText {
        std::vector<int> columns;
        QString where;
        QString sql;
    };

    SqliteConnection& connection_;
    const TableSpec& spec_;
    std::optional<InsertText> lastInsert_;
    std::optional<UpdateText> lastUpdate_;
};

} // namespace quillory
