#include "infrastructure/database/schema/table_statements.h"

#include "core/quillory_error.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"

#include <algorithm>

namespace quillory {
namespace {

void appendQuoted(QString& sql, const QString& name)
{
    sql += QLatin1Char('"');
    sql += name;
    sql += QLatin1Char('"');
}

QString whereClause(const QString& where)
{
    return where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where;
}

} // namespace

const QString& TableStatements::insertSql(const ColumnMap& values, InsertMode mode)
{
    const auto sameColumns = [&values](const std::vector<int>& columns) {
        return std::equal(values.begin(), values.end(), columns.begin(), columns.end(),
                          [](const BoundColumn& entry, int column) { return entry.column == column; });
    };
    if (!lastInsert_ || lastInsert_->mode != mode || !sameColumns(lastInsert_->columns)) {
        std::vector<int> columns;
        columns.reserve(values.size());
        for (const BoundColumn& entry : values) {
            columns.push_back(entry.column);
        }
        lastInsert_ = InsertText{mode, std::move(columns), buildInsertSql(values, mode)};
    }
    return lastInsert_->sql;
}

QString TableStatements::buildInsertSql(const ColumnMap& values, InsertMode mode) const
{
    // One buffer rather than lists joined: a TableOperations made for a single write builds this
    // text once per row.
    QString sql;
    sql.reserve(64 + 40 * static_cast<qsizetype>(values.size()));
    switch (mode) {
    case InsertMode::insert:
        sql += QLatin1String("INSERT INTO ");
        break;
    case InsertMode::insertOrReplace:
        sql += QLatin1String("INSERT OR REPLACE INTO ");
        break;
    case InsertMode::insertOrIgnore:
        sql += QLatin1String("INSERT OR IGNORE INTO ");
        break;
    }
    appendQuoted(sql, spec_.sqlName());
    if (values.empty()) {
        sql += QLatin1String(" DEFAULT VALUES");
        return sql;
    }
    sql += QLatin1String(" (");
    for (std::size_t index = 0; index < values.size(); ++index) {
        if (index > 0) {
            sql += QLatin1String(", ");
        }
        appendQuoted(sql, spec_.column(values[index].column).sqlName);
    }
    sql += QLatin1String(") VALUES (?");
    for (std::size_t index = 1; index < values.size(); ++index) {
        sql += QLatin1String(", ?");
    }
    sql += QLatin1Char(')');
    return sql;
}

QString TableStatements::assignments(const ColumnMap& values) const
{
    QString sql;
    sql.reserve(40 * static_cast<qsizetype>(values.size()));
    for (std::size_t index = 0; index < values.size(); ++index) {
        if (index > 0) {
            sql += QLatin1String(", ");
        }
        appendQuoted(sql, spec_.column(values[index].column).sqlName);
        sql += QLatin1String(" = ?");
    }
    return sql;
}

void TableStatements::appendValues(std::vector<SqlValue>& target, const ColumnMap& values)
{
    for (const BoundColumn& entry : values) {
        target.push_back(entry.value);
    }
}

int TableStatements::insert(const ColumnMap& values, InsertMode mode, const TextForm& textForm)
{
    spec_.validateIntegrity(values, true, textForm);
    std::vector<SqlValue> parameters;
    appendValues(parameters, values);
    return connection_.execute(insertSql(values, mode), parameters);
}

int TableStatements::upsert(const ColumnMap& insertValues, const TextForm& insertText,
                            const std::optional<ColumnMap>& updateValues, const TextForm& updateText,
                            const QStringList& conflictTarget)
{
    spec_.validateIntegrity(insertValues, true, insertText);
    if (updateValues) {
        spec_.validateIntegrity(*updateValues, false, updateText);
    }
    const ColumnMap& update = updateValues ? *updateValues : insertValues;

    QStringList target;
    if (conflictTarget.isEmpty()) {
        for (int index : spec_.primaryKey()) {
            target << spec_.column(index).quotedName();
        }
    } else {
        for (const QString& name : conflictTarget) {
            const int index = spec_.indexOfSqlName(name);
            if (index < 0) {
                throw ArgumentError(QStringLiteral("The table %1 has no column %2.").arg(spec_.sqlName(), name));
            }
            target << spec_.column(index).quotedName();
        }
    }
    QString sql = insertSql(insertValues, InsertMode::insert) + QStringLiteral(" ON CONFLICT(") +
                  target.join(QStringLiteral(", ")) + QLatin1Char(')');
    std::vector<SqlValue> parameters;
    appendValues(parameters, insertValues);
    if (update.empty()) {
        sql += QStringLiteral(" DO NOTHING");
    } else {
        sql += QStringLiteral(" DO UPDATE SET ") + assignments(update);
        appendValues(parameters, update);
    }
    return connection_.execute(sql, parameters);
}

int TableStatements::update(const ColumnMap& values, const TextForm& textForm, const QString& where,
                            const std::vector<SqlValue>& parameters)
{
    spec_.validateIntegrity(values, false, textForm);
    if (values.empty()) {
        return 0;
    }
    std::vector<SqlValue> bound;
    appendValues(bound, values);
    bound.insert(bound.end(), parameters.begin(), parameters.end());
    const QString sql = QStringLiteral("UPDATE ") + spec_.quotedName() + QStringLiteral(" SET ") + assignments(values) +
                        whereClause(where);
    return connection_.execute(sql, bound);
}

void TableStatements::select(const QString& where, const std::vector<SqlValue>& parameters, const QString& orderBy,
                             std::optional<qint64> limit, const RowVisitor& visit)
{
    QString sql = QStringLiteral("SELECT * FROM ") + spec_.quotedName() + whereClause(where);
    if (!orderBy.isEmpty()) {
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    }
    std::vector<SqlValue> bound = parameters;
    if (limit) {
        sql += QStringLiteral(" LIMIT ?");
        bound.emplace_back(*limit);
    }
    connection_.forEachRow(sql, bound, visit);
}

int TableStatements::remove(const QString& where, const std::vector<SqlValue>& parameters)
{
    return connection_.execute(QStringLiteral("DELETE FROM ") + spec_.quotedName() + whereClause(where), parameters);
}

QString TableStatements::primaryKeyCondition() const
{
    QStringList parts;
    for (int index : spec_.primaryKey()) {
        parts << spec_.column(index).quotedName() + QStringLiteral(" = ?");
    }
    return parts.join(QStringLiteral(" AND "));
}

} // namespace quillory
