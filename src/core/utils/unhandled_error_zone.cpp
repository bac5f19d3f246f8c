/*
 * Sends exceptions to AppLogger; guard() turns a task's failure into such a report and then
 * completes normally.
 */
#include "core/utils/unhandled_error_zone.h"

#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"

namespace quillory {

void UnhandledErrorZone::report(const std::exception_ptr& error)
{
    report(error, AppLogger::instance());
}

void UnhandledErrorZone::report(const std::exception_ptr& error, AppLogger& logger)
{
    // C++ exceptions carry no stack trace, so none is logged.
    logger.error(QStringLiteral("unhandled zone error"), QStringLiteral("app"), LogDetails::object(),
                 exceptionText(error));
}

// Taken by value, so the coroutine's own frame keeps the task alive until it finishes.
QCoro::Task<> UnhandledErrorZone::guard(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        report(std::current_exception());
    }
}

} // namespace quillory
