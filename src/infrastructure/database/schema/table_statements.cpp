/*
 * Turns column maps and SQL fragments into the statements of one table and runs them on the
 * connection given at construction. Insert, upsert and update first pass their values to the
 * integrity check of the table description. Text and bound values are then built from the same
 * column map in the same order, so that each "?" meets its own value. Insert and update keep their
 * last text and reuse it while nothing that shapes it changes; reads, existence checks and deletes
 * build theirs on each call. An upsert extends the kept insert text with a conflict clause.
 */
#include "infrastructure/database/schema/table_statements.h"

#include "core/quillory_error.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"

#include <algorithm>

namespace quillory {
namespace {

// Quoting lets a name that is also an SQL keyword stand as an identifier. A quote inside the name
// is not doubled, so names have to come from the table description.
void appendQuoted(QString& sql, const QString& name)
{
    sql += QLatin1Char('"');
    sql += name;
    sql += QLatin1Char('"');
}

void appendWhere(QString& sql, const QString& where)
{
    if (!where.isEmpty()) {
        sql += QLatin1String(" WHERE ");
        sql += where;
    }
}

// `head` over the table and the rows `where` names, in one buffer with room for `tail` more: a
// read by key builds this text for every row it looks up.
QString statementOver(QLatin1String head, const QString& table, const QString& where, qsizetype tail = 0)
{
    QString sql;
    // The 12 covers the two quotes and the seven characters of " WHERE ", with three to spare.
    // `tail` is the room for what the caller appends.
    sql.reserve(head.size() + table.size() + where.size() + 12 + tail);
    sql += head;
    appendQuoted(sql, table);
    appendWhere(sql, where);
    return sql;
}

} // namespace

bool TableStatements::sameColumns(const ColumnMap& values, const std::vector<int>& columns)
{
    // Given both end iterators, std::equal compares lengths too, and order counts: {1, 3} matches
    // neither {1} nor {3, 1}. Reusing a text for another order would bind values to the wrong
    // columns.
    return std::equal(values.begin(), values.end(), columns.begin(), columns.end(),
                      [](const BoundColumn& entry, int column) { return entry.column == column; });
}

std::vector<int> TableStatements::columnsOf(const ColumnMap& values)
{
    std::vector<int> columns;
    columns.reserve(values.size());
    for (const BoundColumn& entry : values) {
        columns.push_back(entry.column);
    }
    return columns;
}

const QString& TableStatements::insertSql(const ColumnMap& values, InsertMode mode)
{
    // Values are bound, so the text depends only on the mode and the column sequence. Only one
    // text is kept: rows that alternate between two column sets rebuild it each time. The returned
    // reference points into that entry and lasts until the next rebuild.
    if (!lastInsert_ || lastInsert_->mode != mode || !sameColumns(values, lastInsert_->columns)) {
        lastInsert_ = InsertText{mode, columnsOf(values), buildInsertSql(values, mode)};
    }
    return lastInsert_->sql;
}

QString TableStatements::buildInsertSql(const ColumnMap& values, InsertMode mode) const
{
    // One buffer rather than lists joined: a TableOperations made for a single write builds this
    // text once per row.
    QString sql;
    // Only an estimate: a longer text makes the buffer grow.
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
    // SQLite accepts no empty column list, so a row without values needs this form, in which each
    // column takes its default.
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
    // The first "?" is already written here, so the loop starts at 1: three columns give "(?, ?,
    // ?)".
    sql += QLatin1String(") VALUES (?");
    for (std::size_t index = 1; index < values.size(); ++index) {
        sql += QLatin1String(", ?");
    }
    sql += QLatin1Char(')');
    return sql;
}

// An empty map adds nothing and would leave SET without an assignment, so both callers rule that
// out first.
void TableStatements::appendAssignments(QString& sql, const ColumnMap& values) const
{
    for (std::size_t index = 0; index < values.size(); ++index) {
        if (index > 0) {
            sql += QLatin1String(", ");
        }
        appendQuoted(sql, spec_.column(values[index].column).sqlName);
        sql += QLatin1String(" = ?");
    }
}

// Appends after what `target` already holds, so the order of calls must follow the order of the
// placeholders in the text.
void TableStatements::appendValues(std::vector<SqlValue>& target, const ColumnMap& values)
{
    for (const BoundColumn& entry : values) {
        target.push_back(entry.value);
    }
}

int TableStatements::insert(const ColumnMap& values, InsertMode mode, const TextForm& textForm)
{
    // The text form is passed as a callable, so it is put together only if the check asks for it.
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
    std::vector<int> targetColumns;
    // Resolving names to column indexes turns down an unknown name before any SQL runs, and lets
    // the filter below compare indexes.
    if (conflictTarget.isEmpty()) {
        targetColumns = spec_.primaryKey();
    } else {
        for (const QString& name : conflictTarget) {
            const int index = spec_.indexOfSqlName(name);
            if (index < 0) {
                throw ArgumentError(QStringLiteral("The table %1 has no column %2.").arg(spec_.sqlName(), name));
            }
            targetColumns.push_back(index);
        }
    }
    QStringList target;
    for (int index : targetColumns) {
        target << spec_.column(index).quotedName();
    }

    // Writing the inserted values again leaves out the conflict target: a conflict means the row
    // already holds exactly those values, and setting a column, even to itself, makes SQLite
    // rewrite the row's entry in every index over that column.
    ColumnMap rewritten;
    // With column 0 as the target and values for 0, 1 and 2, the update part sets only 1 and 2.
    if (!updateValues) {
        for (const BoundColumn& entry : insertValues) {
            if (std::find(targetColumns.begin(), targetColumns.end(), entry.column) == targetColumns.end()) {
                rewritten.push_back(entry);
            }
        }
    }
    // If the inserted values hold nothing but the target, `rewritten` is empty and they are all
    // set again, which keeps the clause a DO UPDATE. An update map passed without entries leads to
    // DO NOTHING instead.
    const ColumnMap& update = updateValues ? *updateValues : (rewritten.empty() ? insertValues : rewritten);

    // The concatenation makes a new string, so the kept insert text stays free of the conflict
    // clause.
    QString sql = insertSql(insertValues, InsertMode::insert) + QStringLiteral(" ON CONFLICT(") +
                  target.join(QStringLiteral(", ")) + QLatin1Char(')');
    std::vector<SqlValue> parameters;
    appendValues(parameters, insertValues);
    if (update.empty()) {
        sql += QStringLiteral(" DO NOTHING");
    } else {
        sql += QLatin1String(" DO UPDATE SET ");
        appendAssignments(sql, update);
        // The SET placeholders follow those of VALUES, so a rewritten value is bound twice: id 7
        // and name 'a', with id as the target, bind 7, 'a', 'a'.
        appendValues(parameters, update);
    }
    return connection_.execute(sql, parameters);
}

int TableStatements::update(const ColumnMap& values, const TextForm& textForm, const QString& where,
                            const std::vector<SqlValue>& parameters)
{
    spec_.validateIntegrity(values, false, textForm);
    // UPDATE needs at least one assignment. The check above has run by then, even for an empty
    // map.
    if (values.empty()) {
        return 0;
    }
    std::vector<SqlValue> bound;
    bound.reserve(values.size() + parameters.size());
    appendValues(bound, values);
    // SET stands before WHERE in the text, so the caller's parameters come last: two values and
    // one key bind as 1, 2 and 3.
    bound.insert(bound.end(), parameters.begin(), parameters.end());
    return connection_.execute(updateSql(values, where), bound);
}

const QString& TableStatements::updateSql(const ColumnMap& values, const QString& where)
{
    // `where` belongs to the comparison because it is part of the text. Its parameters do not, so
    // updates by key share one text across different keys.
    if (!lastUpdate_ || lastUpdate_->where != where || !sameColumns(values, lastUpdate_->columns)) {
        QString sql;
        sql.reserve(32 + spec_.sqlName().size() + 40 * static_cast<qsizetype>(values.size()) + where.size());
        sql += QLatin1String("UPDATE ");
        appendQuoted(sql, spec_.sqlName());
        sql += QLatin1String(" SET ");
        appendAssignments(sql, values);
        appendWhere(sql, where);
        lastUpdate_ = UpdateText{columnsOf(values), where, std::move(sql)};
    }
    return lastUpdate_->sql;
}

void TableStatements::select(const QString& where, const std::vector<SqlValue>& parameters, const QString& orderBy,
                             std::optional<qint64> limit, const RowVisitor& visit)
{
    // The 20 covers " ORDER BY " and " LIMIT ?", 10 and 8 characters.
    QString sql = statementOver(QLatin1String("SELECT * FROM "), spec_.sqlName(), where, 20 + orderBy.size());
    if (!orderBy.isEmpty()) {
        sql += QLatin1String(" ORDER BY ");
        sql += orderBy;
    }
    if (!limit) {
        connection_.forEachRow(sql, parameters, visit);
        return;
    }
    sql += QLatin1String(" LIMIT ?");
    std::vector<SqlValue> bound;
    bound.reserve(parameters.size() + 1);
    bound.insert(bound.end(), parameters.begin(), parameters.end());
    // The LIMIT placeholder is the last in the text, so its value must be bound last.
    bound.emplace_back(*limit);
    connection_.forEachRow(sql, bound, visit);
}

bool TableStatements::exists(const QString& where, const std::vector<SqlValue>& parameters)
{
    // The selected constant is never NULL, so a value coming back means that a row matched. LIMIT
    // 1 lets SQLite stop at the first match.
    QString sql = statementOver(QLatin1String("SELECT 1 FROM "), spec_.sqlName(), where, 8);
    sql += QLatin1String(" LIMIT 1");
    return connection_.queryScalar(sql, parameters).has_value();
}

// An empty `where` adds no condition, so the statement then deletes every row of the table.
int TableStatements::remove(const QString& where, const std::vector<SqlValue>& parameters)
{
    return connection_.execute(statementOver(QLatin1String("DELETE FROM "), spec_.sqlName(), where), parameters);
}

// Parameters must follow the order of primaryKey(). The table needs a primary key: without one the
// condition is empty, which the other methods take as no condition at all.
QString TableStatements::primaryKeyCondition(const TableSpec& spec)
{
    QStringList parts;
    for (int index : spec.primaryKey()) {
        parts << spec.column(index).quotedName() + QStringLiteral(" = ?");
    }
    return parts.join(QStringLiteral(" AND "));
}

} // namespace quillory
