/*
 * Turns a log entry into the text that is written out. The file form is built piece by piece, with
 * the optional parts added only when they hold something, and the console form is that same text
 * trimmed at its end.
 */
#include "core/utils/app_log_entry.h"

#include "core/utils/text_normalizer.h"

#include <QDateTime>
#include <QTimeZone>

namespace quillory {
namespace {

QString padded(qint64 value, int width)
{
    // Pads with zeros on the left but never shortens a longer number.
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

QString withoutTrailingWhiteSpace(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && TextNormalizer::isTrimmedWhiteSpace(text.at(end - 1).unicode())) {
        --end;
    }
    return text.left(end);
}

} // namespace

QString formatAppLogTime(qint64 timeMicros)
{
    // Floor division keeps times before 1970 on the right millisecond.
    qint64 ms = timeMicros / 1000;
    qint64 micros = timeMicros % 1000;
    // The remainder of a negative time is negative too. For -1 it is -1 with ms 0; the correction
    // gives 999 and ms -1, which prints as 1969-12-31T23:59:59.999999Z.
    if (micros < 0) {
        micros += 1000;
        ms -= 1;
    }
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
    const QDate date = time.date();
    const QTime clock = time.time();
    QString text = padded(date.year(), 4) + QLatin1Char('-') + padded(date.month(), 2) + QLatin1Char('-') +
                   padded(date.day(), 2) + QLatin1Char('T') + padded(clock.hour(), 2) + QLatin1Char(':') +
                   padded(clock.minute(), 2) + QLatin1Char(':') + padded(clock.second(), 2) + QLatin1Char('.') +
                   padded(clock.msec(), 3);
    // The padding keeps the digits in their places: 123 ms and 42 microseconds must read
    // ".123042", not ".12342".
    if (micros != 0) {
        text += padded(micros, 3);
    }
    return text + QLatin1Char('Z');
}

QString formatAppLogEntry(const AppLogEntry& entry)
{
    QString text = formatAppLogTime(entry.timeMicros) + QStringLiteral(" [") + appLogLevelLabel(entry.level) +
                   QStringLiteral("] [") + entry.category + QStringLiteral("] ") + entry.message;
    // Empty details are left out, so such a line carries no "{}".
    if (!entry.details.empty()) {
        // Compact, keys in insertion order, non-ASCII written as is; invalid UTF-8 must not
        // make logging throw, so it becomes U+FFFD.
        text += QLatin1Char(' ') + QString::fromStdString(entry.details.dump(
                                       -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    }
    if (entry.error) {
        text += QStringLiteral(" error=") + *entry.error;
    }
    text += QLatin1Char('\n');
    if (entry.stackTrace) {
        // Trimming before the test means a blank trace adds nothing, and a real one is followed by
        // exactly one empty line.
        const QString trace = withoutTrailingWhiteSpace(*entry.stackTrace);
        if (!trace.isEmpty()) {
            text += trace + QStringLiteral("\n\n");
        }
    }
    return text;
}

QString formatAppLogEntryForConsole(const AppLogEntry& entry)
{
    return withoutTrailingWhiteSpace(formatAppLogEntry(entry));
}

} // namespace quillory
