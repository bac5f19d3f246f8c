#include "infrastructure/repositories/result_row_reader.h"

#include "core/quillory_error.h"
#include "domain/schema/column_codec.h"

namespace quillory {

ResultRowReader::ResultRowReader(const SqliteStatement& statement)
    : statement_(statement)
{
    const QStringList& names = *statement.columnNames();
    for (int position = 0; position < names.size(); ++position) {
        positions_.insert(names.at(position), position);
    }
}

SqlValue ResultRowReader::value(const QString& column) const
{
    const auto found = positions_.constFind(column);
    if (found == positions_.constEnd()) {
        throw StateError(QStringLiteral("The result has no column %1.").arg(column));
    }
    return statement_.column(*found);
}

SqlValue ResultRowReader::requiredValue(const QString& column) const
{
    SqlValue raw = value(column);
    if (isNull(raw)) {
        throw StateError(QStringLiteral("The column %1 is NULL.").arg(column));
    }
    return raw;
}

QString ResultRowReader::text(const QString& column) const
{
    return ColumnCodec<QString>::fromSql(requiredValue(column));
}

std::optional<QString> ResultRowReader::optionalText(const QString& column) const
{
    const SqlValue raw = value(column);
    if (isNull(raw)) {
        return std::nullopt;
    }
    return ColumnCodec<QString>::fromSql(raw);
}

qint64 ResultRowReader::integer(const QString& column) const
{
    return ColumnCodec<qint64>::fromSql(requiredValue(column));
}

std::optional<qint64> ResultRowReader::optionalInteger(const QString& column) const
{
    const SqlValue raw = value(column);
    if (isNull(raw)) {
        return std::nullopt;
    }
    return ColumnCodec<qint64>::fromSql(raw);
}

bool ResultRowReader::boolean(const QString& column) const
{
    return ColumnCodec<bool>::fromSql(requiredValue(column));
}

} // namespace quillory
