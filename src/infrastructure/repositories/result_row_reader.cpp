/*
 * Reads typed values from a statement's current row. The constructor maps column names to
 * positions once, and the typed reads then work by position. Required reads throw on NULL, while
 * optional ones turn it into an empty optional before any conversion. The statement is held by
 * reference and must outlive the reader.
 */
#include "infrastructure/repositories/result_row_reader.h"

#include "core/quillory_error.h"
#include "domain/schema/column_codec.h"

namespace quillory {

ResultRowReader::ResultRowReader(const SqliteStatement& statement)
    : statement_(statement)
{
    const QStringList& names = *statement.columnNames();
    for (int position = 0; position < names.size(); ++position) {
        // Inserting a name again replaces its position: with "title" at 1 and again at 7, the
        // lookup gives 7.
        positions_.insert(names.at(position), position);
    }
}

int ResultRowReader::position(const QString& column) const
{
    const auto found = positions_.constFind(column);
    if (found == positions_.constEnd()) {
        throw StateError(QStringLiteral("The result has no column %1.").arg(column));
    }
    return *found;
}

// Callers pass only a position, so the name for the error is taken from the statement.
SqlValue ResultRowReader::requiredValue(int position) const
{
    SqlValue raw = statement_.column(position);
    if (isNull(raw)) {
        throw StateError(QStringLiteral("The column %1 is NULL.").arg(statement_.columnNames()->at(position)));
    }
    return raw;
}

QString ResultRowReader::text(int position) const
{
    return ColumnCodec<QString>::fromSql(requiredValue(position));
}

std::optional<QString> ResultRowReader::optionalText(int position) const
{
    const SqlValue raw = statement_.column(position);
    if (isNull(raw)) {
        return std::nullopt;
    }
    return ColumnCodec<QString>::fromSql(raw);
}

qint64 ResultRowReader::integer(int position) const
{
    return ColumnCodec<qint64>::fromSql(requiredValue(position));
}

std::optional<qint64> ResultRowReader::optionalInteger(int position) const
{
    const SqlValue raw = statement_.column(position);
    if (isNull(raw)) {
        return std::nullopt;
    }
    return ColumnCodec<qint64>::fromSql(raw);
}

bool ResultRowReader::boolean(int position) const
{
    return ColumnCodec<bool>::fromSql(requiredValue(position));
}

} // namespace quillory
