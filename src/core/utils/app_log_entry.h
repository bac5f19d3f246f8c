#pragma once

#include "core/utils/app_log_level.h"
#include "core/utils/log_details.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace quillory {

// One logged event, already sanitised, as the sinks receive it.
struct AppLogEntry {
    // Microseconds since the Unix epoch, UTC.
    qint64 timeMicros = 0;
    AppLogLevel level = AppLogLevel::info;
    QString category;
    QString message;
    LogDetails details = LogDetails::object();
    std::optional<QString> error;
    std::optional<QString> stackTrace;
};

// "2025-03-07T09:05:01.123456Z": UTC with milliseconds, and microseconds only when they are not zero.
QString formatAppLogTime(qint64 timeMicros);

// The text block of one entry: the line "<time> [LABEL] [category] message {details} error=...",
// a line feed, then the stack trace (trailing white space removed) and an empty line when there is one.
QString formatAppLogEntry(const AppLogEntry& entry);

// The block without its trailing white space, as printed on the debug console.
QString formatAppLogEntryForConsole(const AppLogEntry& entry);

} // namespace quillory
