#pragma once

#include "domain/schema/column_map.h"
#include "domain/schema/column_spec.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <vector>

namespace quillory {

// The one description of a table: its SQL name, the names of its row and change-set types and its
// columns and keys. The CREATE statement, the validation of writes and the statements of
// TableOperations all come from it.
class TableSpec {
public:
    TableSpec(QString sqlName, QString rowClassName, QString companionClassName, std::vector<ColumnSpec> columns,
              const QStringList& primaryKey, const QList<QStringList>& uniqueKeys);

    const QString& sqlName() const { return sqlName_; }
    QString quotedName() const { return QLatin1Char('"') + sqlName_ + QLatin1Char('"'); }
    const QString& rowClassName() const { return rowClassName_; }
    // Empty for a table that has no change set.
    const QString& companionClassName() const { return companionClassName_; }

    const std::vector<ColumnSpec>& columns() const { return columns_; }
    const ColumnSpec& column(int index) const { return columns_.at(static_cast<std::size_t>(index)); }
    // Index of the column with that field name or SQL name, or -1.
    int indexOfField(const QString& fieldName) const;
    int indexOfSqlName(const QString& sqlName) const;
    const std::vector<int>& primaryKey() const { return primaryKey_; }
    const std::vector<std::vector<int>>& uniqueKeys() const { return uniqueKeys_; }

    // "CREATE TABLE IF NOT EXISTS ..." under this table's name, or under `tableName` when given
    // (an upgrade that rebuilds a table creates the copy under a temporary name).
    QString createTableSql(const QString& tableName = QString()) const;
    QString addColumnSql(int column) const;

    // Checks a write before it runs. Throws InvalidDataError naming every failing field, with
    // `textForm` giving the text of the row or change set for the message.
    void validateIntegrity(const ColumnMap& values, bool isInserting, const std::function<QString()>& textForm) const;

private:
    std::vector<int> indexesOf(const QStringList& sqlNames) const;
    QString quotedColumnList(const std::vector<int>& columns) const;

    QString sqlName_;
    QString rowClassName_;
    QString companionClassName_;
    std::vector<ColumnSpec> columns_;
    std::vector<int> primaryKey_;
    std::vector<std::vector<int>> uniqueKeys_;
};

} // namespace quillory
