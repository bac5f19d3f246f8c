#pragma once

#include "infrastructure/database/sqlite/sqlite_statement.h"

#include <QHash>
#include <QString>

#include <optional>

namespace quillory {

// Typed reads of the current row of a stepping statement by result column name, for queries
// whose rows are not a table's row (joins, computed columns). Where a name occurs twice, as when
// "c.*" is followed by a computed column of the same name, the later column is read.
class ResultRowReader {
public:
    // Column positions are taken once; the reader then follows the statement from row to row.
    explicit ResultRowReader(const SqliteStatement& statement);

    // Fails with a StateError when the result has no such column. Readers of many rows take the
    // positions once and read each row by position.
    int position(const QString& column) const;

    QString text(int position) const;
    std::optional<QString> optionalText(int position) const;
    qint64 integer(int position) const;
    std::optional<qint64> optionalInteger(int position) const;
    bool boolean(int position) const;

    QString text(const QString& column) const { return text(position(column)); }
    std::optional<QString> optionalText(const QString& column) const { return optionalText(position(column)); }
    qint64 integer(const QString& column) const { return integer(position(column)); }
    std::optional<qint64> optionalInteger(const QString& column) const { return optionalInteger(position(column)); }
    bool boolean(const QString& column) const { return boolean(position(column)); }

private:
    // A NULL in a column that must hold a value is a broken row, not an empty one.
    SqlValue requiredValue(int position) const;

    const SqliteStatement& statement_;
    QHash<QString, int> positions_;
};

} // namespace quillory
