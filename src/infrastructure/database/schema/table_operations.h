#pragma once

#include "domain/schema/table_definition.h"
#include "infrastructure/database/schema/table_statements.h"
#include "infrastructure/database/sqlite/record_collector.h"
#include "infrastructure/database/sqlite/table_row_columns.h"

#include <optional>
#include <type_traits>
#include <vector>

namespace quillory {

// Typed statements over one table, on a connection the caller holds (inside its transaction when
// one is open). Rows and change sets are validated before anything runs; see TableStatements for
// how `where`, `orderBy` and their parameters are used.
template <typename Table> class TableOperations {
public:
    using Row = typename Table::Row;
    using Companion = typename Table::Companion;
    static constexpr bool hasCompanion = !std::is_same_v<Companion, NoCompanion>;

    explicit TableOperations(SqliteConnection& connection)
        : statements_(connection, Table::spec())
    {
    }

    int insert(const Companion& values, InsertMode mode = InsertMode::insert) requires hasCompanion
    {
        return statements_.insert(values.toColumns(), mode, [&values] { return values.toString(); });
    }

    int insertRow(const Row& row, InsertMode mode = InsertMode::insert)
    {
        return statements_.insert(row.toColumns(), mode, [&row] { return row.toString(); });
    }

    // Inserts `values`; on a conflict over `conflictTarget` (SQL column names, by default the
    // primary key) updates the row with `updateValues`, or with `values` when none are given.
    int upsert(const Companion& values, const std::optional<Companion>& updateValues = std::nullopt,
               const QStringList& conflictTarget = QStringList()) requires hasCompanion
    {
        std::optional<ColumnMap> updateMap;
        if (updateValues) {
            updateMap = updateValues->toColumns();
        }
        return statements_.upsert(
            values.toColumns(), [&values] { return values.toString(); }, updateMap,
            [&updateValues] { return updateValues ? updateValues->toString() : QString(); }, conflictTarget);
    }

    // Writes the present values into the rows matching `where`; answers the number changed.
    int update(const Companion& values, const QString& where,
               const std::vector<SqlValue>& parameters = {}) requires hasCompanion
    {
        return statements_.update(
            values.toColumns(), [&values] { return values.toString(); }, where, parameters);
    }

    // `key` holds the primary-key values in key order.
    int updateByKey(const std::vector<SqlValue>& key, const Companion& values) requires hasCompanion
    {
        return update(values, keyCondition(), key);
    }

    std::vector<Row> select(const QString& where = QString(), const std::vector<SqlValue>& parameters = {},
                            const QString& orderBy = QString(), std::optional<qint64> limit = std::nullopt)
    {
        RecordCollector<TableRowColumns<Row>> rows;
        statements_.select(where, parameters, orderBy, limit, rows.visitor());
        return rows.take();
    }

    std::optional<Row> selectByKey(const std::vector<SqlValue>& key)
    {
        std::vector<Row> rows = select(keyCondition(), key, QString(), 1);
        if (rows.empty()) {
            return std::nullopt;
        }
        return std::move(rows.front());
    }

    int deleteWhere(const QString& where, const std::vector<SqlValue>& parameters = {})
    {
        return statements_.remove(where, parameters);
    }

    int deleteByKey(const std::vector<SqlValue>& key) { return statements_.remove(keyCondition(), key); }

    // `key` holds the primary-key values in key order.
    bool containsKey(const std::vector<SqlValue>& key) { return statements_.exists(keyCondition(), key); }

private:
    // Built once per table: reads and writes by key run it for every row they touch.
    static const QString& keyCondition()
    {
        static const QString condition = TableStatements::primaryKeyCondition(Table::spec());
        return condition;
    }

    TableStatements statements_;
};

} // namespace quillory
