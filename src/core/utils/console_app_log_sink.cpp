/*
 * Formats and prints each entry inside write() itself, so flush() and close() have nothing to wait
 * for.
 */
#include "core/utils/console_app_log_sink.h"

namespace quillory {

ConsoleAppLogSink::ConsoleAppLogSink(Printer print)
    : print_(std::move(print))
{
}

void ConsoleAppLogSink::write(const AppLogEntry& entry)
{
    print_(formatAppLogEntryForConsole(entry));
}

QCoro::Task<> ConsoleAppLogSink::flush()
{
    co_return;
}

QCoro::Task<> ConsoleAppLogSink::close()
{
    co_return;
}

} // namespace quillory
