#pragma once

#include <QString>
#include <QtGlobal>

#include <exception>

class QMessageLogContext;

namespace quillory {

class AppLogger;

// Routes the toolkit's own error reports into the logger: critical and fatal messages that Qt
// reports from its building, layout, painting and input handling ("qt framework error"), and
// exceptions that escape an event handler ("unhandled platform error"), both in the category
// "qt". They are only logged; the program goes on (except after qFatal, where Qt itself aborts).
class QtErrorRouting {
public:
    QtErrorRouting() = delete;

    // Installs the message handler; every message still reaches the handler installed before.
    static void install(AppLogger& logger);

    static void logFrameworkMessage(AppLogger& logger, QtMsgType type, const QMessageLogContext& context,
                                    const QString& message);
    static void logUnhandledPlatformError(AppLogger& logger, const std::exception_ptr& error);
};

} // namespace quillory
