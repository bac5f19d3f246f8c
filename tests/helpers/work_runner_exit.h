#pragma once

#include "core/utils/exception_text.h"
#include "infrastructure/database/app_database.h"

#include <QTextStream>

#include <qcoro/qcorotask.h>

namespace quillory::testing {

// Runs a helper program's work and closes its library. QCoro::waitFor never returns from a task
// that throws, so the failure becomes the exit code (1, the reason on standard error) here.
inline QCoro::Task<int> runWorkThenClose(AppDatabase& database, QCoro::Task<void> work)
{
    int exitCode = 0;
    try {
        co_await std::move(work);
    } catch (...) {
        QTextStream(stderr) << exceptionText(std::current_exception()) << Qt::endl;
        exitCode = 1;
    }
    QCoro::Task<> close = database.close();
    co_await std::move(close);
    co_return exitCode;
}

} // namespace quillory::testing
