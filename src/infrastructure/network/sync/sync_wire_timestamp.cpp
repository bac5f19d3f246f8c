/*
 * Converts the timestamps of the feed to UTC milliseconds. JSON numbers go straight to the shared
 * integer rule; texts are trimmed, tried as an integer and only then as an ISO date. Failure at a
 * step is an empty optional, so the caller decides how to report it.
 */
#include "infrastructure/network/sync/sync_wire_timestamp.h"

#include "infrastructure/network/sync/sync_wire_reader.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

namespace quillory::sync_wire {
namespace {

std::optional<qint64> parseIntegerText(const QString& text)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression hexadecimal(QStringLiteral("^([+-]?)0[xX]([0-9a-fA-F]+)$"));
    bool ok = false;
    if (decimal.match(text).hasMatch()) {
        const qint64 value = text.toLongLong(&ok, 10);
        return ok ? std::optional<qint64>(value) : std::nullopt;
    }
    if (const QRegularExpressionMatch match = hexadecimal.match(text); match.hasMatch()) {
        // The sign is captured apart from the digits and applied afterwards: "-0x10" gives 16,
        // then -16. Digits beyond the signed 64-bit maximum give none.
        const qint64 magnitude = match.captured(2).toLongLong(&ok, 16);
        if (!ok) {
            return std::nullopt;
        }
        return match.captured(1) == QStringLiteral("-") ? -magnitude : magnitude;
    }
    return std::nullopt;
}

// Rounds towards negative infinity, where C++ division rounds towards zero: -1500 / 1000 is -1
// with a remainder of -500, so the quotient is lowered to -2. An exact division is left alone.
qint64 floorDivide(qint64 value, qint64 divisor)
{
    qint64 quotient = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) {
        --quotient;
    }
    return quotient;
}

std::optional<qint64> parseIsoText(const QString& text)
{
    // Date (extended or basic form), then optionally a time after "T" or a blank, a fraction of
    // seconds and a zone ("Z" or a numeric offset).
    static const QRegularExpression iso(QStringLiteral("^([+-]?\\d{4,6})-?(\\d{2})-?(\\d{2})"
                                                       "(?:[Tt ](\\d{2})(?::?(\\d{2})(?::?(\\d{2})(?:[.,](\\d+))?)?)?)?"
                                                       "\\s*(?:([zZ])|([+-])(\\d{2})(?::?(\\d{2}))?)?$"));
    const QRegularExpressionMatch match = iso.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // Groups the text did not fill are empty and convert to 0, so a date alone means midnight.
    const int hour = match.captured(4).toInt();
    const int minute = match.captured(5).toInt();
    const int second = match.captured(6).toInt();
    // Hour 24 is allowed only as 24:00:00, which becomes midnight of the next day once the seconds
    // are added.
    if (!date.isValid() || hour > 24 || minute > 59 || second > 59 || (hour == 24 && (minute || second))) {
        return std::nullopt;
    }
    const QString fraction = match.captured(7);
    // Brings the fraction to exactly six digits: "5" becomes 500000 and "1234567" is cut to
    // 123456.
    const qint64 micros = fraction.isEmpty() ? 0 : fraction.left(6).leftJustified(6, QLatin1Char('0')).toLongLong();

    // The time of day is added as seconds to midnight, because QTime does not accept hour 24.
    const QTime midnight(0, 0);
    qint64 epochSeconds = 0;
    if (!match.captured(8).isEmpty() || !match.captured(9).isEmpty()) {
        const QDateTime utc(date, midnight, Qt::UTC);
        qint64 offsetSeconds = 0;
        if (!match.captured(9).isEmpty()) {
            // "+05:30" gives 5 * 3600 + 30 * 60 = 19800 seconds. They are subtracted below, since
            // such a clock runs ahead of UTC: midnight there is 18:30 UTC on the day before.
            offsetSeconds = match.captured(10).toInt() * 3600 + match.captured(11).toInt() * 60;
            if (match.captured(9) == QStringLiteral("-")) {
                offsetSeconds = -offsetSeconds;
            }
        }
        epochSeconds = utc.toSecsSinceEpoch() + hour * 3600 + minute * 60 + second - offsetSeconds;
    } else {
        // Without a zone the text is wall-clock time of this device.
        const QDateTime local = QDateTime(date, midnight, Qt::LocalTime).addSecs(hour * 3600 + minute * 60 + second);
        if (!local.isValid()) {
            return std::nullopt;
        }
        epochSeconds = local.toSecsSinceEpoch();
    }
    // Flooring matters before 1970: "1969-12-31T23:59:59.9995Z" is second -1 plus 999500
    // microseconds, so -500, which floors to -1 millisecond where plain division would give 0.
    return floorDivide(epochSeconds * 1'000'000 + micros, 1000);
}

} // namespace

std::optional<qint64> parseTimestampText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    // The integer rule has to run first and so wins where both fit: "20240115" is 20240115
    // milliseconds, while "2024-01-15" goes on to the date rule.
    if (const std::optional<qint64> integer = parseIntegerText(trimmed)) {
        return integer;
    }
    return parseIsoText(trimmed);
}

std::optional<qint64> readTimestamp(const nlohmann::ordered_json& value)
{
    // A fractional number such as 12.5 ends here with none. Booleans, nulls, arrays and objects
    // match neither branch and give none as well.
    if (value.is_number()) {
        return integerValue(value);
    }
    if (value.is_string()) {
        return parseTimestampText(toQString(value));
    }
    return std::nullopt;
}

} // namespace quillory::sync_wire
