/*
 * Reads SQLite values into text, integers and booleans, accepting other storage types where a
 * conversion exists.
 */
#include "domain/schema/column_codec.h"

#include "core/quillory_error.h"

#include <cmath>

namespace quillory {

QString ColumnCodec<QString>::fromSql(const SqlValue& raw)
{
    if (const auto* text = std::get_if<QString>(&raw)) {
        return *text;
    }
    if (const auto* number = std::get_if<qint64>(&raw)) {
        return QString::number(*number);
    }
    if (const auto* real = std::get_if<double>(&raw)) {
        // 17 significant digits are enough to restore the same double, at the price of longer
        // text: 0.1 becomes "0.10000000000000001".
        return QString::number(*real, 'g', 17);
    }
    if (const auto* bytes = std::get_if<QByteArray>(&raw)) {
        return QString::fromUtf8(*bytes);
    }
    throw ArgumentError(QStringLiteral("A NULL value has no text form."));
}

// Drops the fraction of a REAL toward zero, so 2.9 gives 2 and -2.9 gives -2. Text must be a whole
// number: "42" gives 42, while "2.9" throws.
qint64 ColumnCodec<qint64>::fromSql(const SqlValue& raw)
{
    if (const auto* number = std::get_if<qint64>(&raw)) {
        return *number;
    }
    if (const auto* real = std::get_if<double>(&raw)) {
        if (!std::isfinite(*real)) {
            throw ArgumentError(QStringLiteral("A non-finite REAL value cannot be read as an integer."));
        }
        return static_cast<qint64>(std::trunc(*real));
    }
    if (const auto* text = std::get_if<QString>(&raw)) {
        bool ok = false;
        const qint64 parsed = text->toLongLong(&ok, 10);
        if (ok) {
            return parsed;
        }
        throw ArgumentError(QStringLiteral("Invalid radix-10 number: %1").arg(*text));
    }
    throw ArgumentError(QStringLiteral("A BLOB value cannot be read as an integer."));
}

bool ColumnCodec<bool>::fromSql(const SqlValue& raw)
{
    // REAL is tested before the integer conversion, which would truncate 0.5 to 0 and turn it into
    // false. Text goes through the integer codec, so "0" is false, "2" is true and "true" throws.
    if (const auto* real = std::get_if<double>(&raw)) {
        return *real != 0.0;
    }
    return ColumnCodec<qint64>::fromSql(raw) != 0;
}

} // namespace quillory
