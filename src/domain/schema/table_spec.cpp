/*
 * Builds a table's CREATE and ADD COLUMN statements from its column list and checks writes against
 * that same list. The constructor turns key column names into indexes, and the statement builders
 * turn those indexes back into quoted names. A column's index is its place in the list, and the
 * bound values of a write use the same numbering, so reordering columns shifts both together.
 */
#include "domain/schema/table_spec.h"

#include "core/quillory_error.h"
#include "domain/schema/invalid_data_error.h"

namespace quillory {
namespace {

const QString kNotNullableMessage =
    QStringLiteral("This column is not nullable and doesn't have a default value. Null fields thus can't be inserted.");
const QString kRequiredMessage = QStringLiteral("This value was required, but isn't present");

} // namespace

TableSpec::TableSpec(QString sqlName, QString rowClassName, QString companionClassName, std::vector<ColumnSpec> columns,
                     const QStringList& primaryKey, const QList<QStringList>& uniqueKeys)
    : sqlName_(std::move(sqlName))
    , rowClassName_(std::move(rowClassName))
    , companionClassName_(std::move(companionClassName))
    , columns_(std::move(columns))
{
    // Must run after the columns and the table name are set, since the lookup searches the former
    // and its error names the latter. An unknown key column throws here, before any SQL is built.
    primaryKey_ = indexesOf(primaryKey);
    for (const QStringList& key : uniqueKeys) {
        uniqueKeys_.push_back(indexesOf(key));
    }
}

int TableSpec::indexOfField(const QString& fieldName) const
{
    for (std::size_t index = 0; index < columns_.size(); ++index) {
        if (columns_[index].fieldName == fieldName) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

int TableSpec::indexOfSqlName(const QString& sqlName) const
{
    for (std::size_t index = 0; index < columns_.size(); ++index) {
        if (columns_[index].sqlName == sqlName) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

std::vector<int> TableSpec::indexesOf(const QStringList& sqlNames) const
{
    std::vector<int> indexes;
    for (const QString& name : sqlNames) {
        const int index = indexOfSqlName(name);
        if (index < 0) {
            throw StateError(QStringLiteral("The table %1 has no column %2.").arg(sqlName_, name));
        }
        indexes.push_back(index);
    }
    return indexes;
}

QString TableSpec::quotedColumnList(const std::vector<int>& columns) const
{
    QStringList names;
    for (int index : columns) {
        names << column(index).quotedName();
    }
    return names.join(QStringLiteral(", "));
}

QString TableSpec::createTableSql(const QString& tableName) const
{
    const QString name = tableName.isEmpty() ? sqlName_ : tableName;
    QStringList parts;
    for (const ColumnSpec& column : columns_) {
        parts << column.definitionSql();
    }
    // The name is filled in before the column definitions are appended, so a percent sign followed
    // by a digit in a default or check expression stays as written.
    QString sql = QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (").arg(name) + parts.join(QStringLiteral(", "));
    sql += QStringLiteral(", PRIMARY KEY (") + quotedColumnList(primaryKey_) + QLatin1Char(')');
    for (const auto& key : uniqueKeys_) {
        sql += QStringLiteral(", UNIQUE (") + quotedColumnList(key) + QLatin1Char(')');
    }
    return sql + QStringLiteral(");");
}

QString TableSpec::addColumnSql(int index) const
{
    return QStringLiteral("ALTER TABLE ") + quotedName() + QStringLiteral(" ADD COLUMN ") +
           column(index).definitionSql() + QLatin1Char(';');
}

void TableSpec::validateIntegrity(const ColumnMap& values, bool isInserting,
                                  const std::function<QString()>& textForm) const
{
    // One slot per column, where nullptr means the write does not mention it, unlike a pointer to
    // a NULL value. The pointers refer into the caller's map. A column given twice keeps its last
    // entry, and an index outside the table throws std::out_of_range.
    std::vector<const SqlValue*> bound(columns_.size(), nullptr);
    for (const BoundColumn& entry : values) {
        bound.at(static_cast<std::size_t>(entry.column)) = &entry.value;
    }
    InvalidDataError::Failures failures;
    for (std::size_t index = 0; index < columns_.size(); ++index) {
        const ColumnSpec& column = columns_[index];
        // Stored enumerations are converted by the mapping layer and left to the database's own
        // NOT NULL; the integrity check covers the plain columns only.
        if (column.kind == ColumnKind::enumeration) {
            continue;
        }
        const SqlValue* value = bound[index];
        // A present NULL fails on inserts and updates alike, while a column left out can fail only
        // on an insert. An update that sets one column of five thus passes with the other four
        // absent.
        if (value && isNull(*value) && !column.nullable) {
            failures.emplace_back(column.fieldName, kNotNullableMessage);
        } else if (!value && isInserting && column.requiredOnInsert()) {
            failures.emplace_back(column.fieldName, kRequiredMessage);
        }
    }
    if (failures.empty()) {
        return;
    }
    // The text form is requested only once a failure is certain, so valid writes never pay for
    // building it.
    QString message = QStringLiteral("Sorry, ") + textForm() + QStringLiteral(" cannot be used for that because: \n");
    for (const auto& [field, reason] : failures) {
        message += QStringLiteral("• ") + field + QStringLiteral(": ") + reason + QLatin1Char('\n');
    }
    throw InvalidDataError(message, std::move(failures));
}

} // namespace quillory
