#pragma once

#include <qcoro/qcorotask.h>

#include <exception>

namespace quillory {

class AppLogger;

// The program's guarded zone: a failure that nothing else handled ends here. It is logged as
// "unhandled zone error" in the category "app" and goes no further, so it never ends the program.
class UnhandledErrorZone {
public:
    UnhandledErrorZone() = delete;

    static void report(const std::exception_ptr& error);
    static void report(const std::exception_ptr& error, AppLogger& logger);

    // Runs a task whose result nobody awaits; its failure is reported instead of being lost.
    static QCoro::Task<> guard(QCoro::Task<> task);
};

} // namespace quillory
