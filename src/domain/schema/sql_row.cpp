/*
 * Reads result columns by name. The lookup in value() feeds the optional readers, which map NULL
 * to nullopt, and integer() and text() build on those and throw on NULL.
 */
#include "domain/schema/sql_row.h"

#include "core/quillory_error.h"

namespace quillory {

// Here nullopt means that the result has no such column; a NULL in an existing column comes back
// as a null SqlValue.
std::optional<SqlValue> SqlRow::value(const QString& name) const
{
    const qsizetype index = columnNames_->indexOf(name);
    if (index < 0) {
        return std::nullopt;
    }
    return values_.at(static_cast<std::size_t>(index));
}

std::optional<qint64> SqlRow::optionalInteger(const QString& name) const
{
    const auto found = value(name);
    if (!found) {
        throw ArgumentError(QStringLiteral("Result has no column %1.").arg(name));
    }
    if (isNull(*found)) {
        return std::nullopt;
    }
    if (const auto* number = std::get_if<qint64>(&*found)) {
        return *number;
    }
    if (const auto* real = std::get_if<double>(&*found)) {
        // The cast drops the fraction, so 2.9 reads as 2.
        return static_cast<qint64>(*real);
    }
    if (const auto* text = std::get_if<QString>(&*found)) {
        bool ok = false;
        const qint64 parsed = text->toLongLong(&ok);
        if (ok) {
            return parsed;
        }
    }
    // Text that is no whole number, such as "4.2", ends here, as does a blob.
    throw ArgumentError(QStringLiteral("Column %1 does not hold an integer.").arg(name));
}

std::optional<QString> SqlRow::optionalText(const QString& name) const
{
    const auto found = value(name);
    if (!found) {
        throw ArgumentError(QStringLiteral("Result has no column %1.").arg(name));
    }
    if (isNull(*found)) {
        return std::nullopt;
    }
    if (const auto* text = std::get_if<QString>(&*found)) {
        return *text;
    }
    // Values that are not text are returned in their debug form and do not throw, unlike in
    // optionalInteger.
    return sqlValueDebugText(*found);
}

qint64 SqlRow::integer(const QString& name) const
{
    const auto number = optionalInteger(name);
    if (!number) {
        throw ArgumentError(QStringLiteral("Column %1 is null.").arg(name));
    }
    return *number;
}

QString SqlRow::text(const QString& name) const
{
    const auto text = optionalText(name);
    if (!text) {
        throw ArgumentError(QStringLiteral("Column %1 is null.").arg(name));
    }
    return *text;
}

} // namespace quillory
