#include "infrastructure/database/schema/table_statements.h"

#include "core/quillory_error.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"

namespace quillory {
namespace {

QString whereClause(const QString& where)
{
    return where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where;
}

} // namespace

QString TableStatements::insertSql(const ColumnMap& values, InsertMode mode) const
{
    QString verb;
    switch (mode) {
    case InsertMode::insert:
        verb = QStringLiteral("INSERT INTO ");
        break;
    case InsertMode::insertOrReplace:
        verb = QStringLiteral("INSERT OR REPLACE INTO ");
        break;
    case InsertMode::insertOrIgnore:
        verb = QStringLiteral("INSERT OR IGNORE INTO ");
        break;
    }
    if (values.empty()) {
        return verb + spec_.quotedName() + QStringLiteral(" DEFAULT VALUES");
    }
    QStringList names;
    QStringList placeholders;
    for (const BoundColumn& entry : values) {
        names << spec_.column(entry.column).quotedName();
        placeholders << QStringLiteral("?");
    }
    return verb + spec_.quotedName() + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
           QStringLiteral(") VALUES (") + placeholders.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString TableStatements::assignments(const ColumnMap& values) const
{
    QStringList parts;
    for (const BoundColumn& entry : values) {
        parts << spec_.column(entry.column).quotedName() + QStringLiteral(" = ?");
    }
    return parts.join(QStringLiteral(", "));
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

SqlRows TableStatements::select(const QString& where, const std::vector<SqlValue>& parameters, const QString& orderBy,
                                std::optional<qint64> limit)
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
    return connection_.query(sql, bound);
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
