#pragma once

#include "core/utils/app_log_configuration.h"
#include "core/utils/app_log_entry.h"
#include "core/utils/app_log_level.h"
#include "core/utils/app_log_sink.h"
#include "core/utils/log_details.h"

#include <QFuture>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory {

// The one logger of the process. Until initialize() has run (and again after close()), entries are
// printed to the debug console (standard error, whatever Qt's logging rules say); afterwards
// entries at or above the configured minimum level go to "quillory.log" in the "logs" directory of
// the application-support directory, and to standard error whenever that file cannot be written.
//
// Callers must never pass a secret (token, password, key, request body) in a message, the details,
// the error or the stack trace: the logger writes what it is given.
//
// Threading: info/warning/error, initialize, flush and close are called on the GUI thread only.
// File writes happen later on the file sink's own thread.
class AppLogger {
public:
    using ConsolePrinter = std::function<void(const QString& text)>;
    // Microseconds since the Unix epoch.
    using MicrosecondClock = std::function<qint64()>;

    static AppLogger& instance();

    // The program uses instance(); separate loggers exist so that tests start from a clean state.
    AppLogger();
    ~AppLogger();
    AppLogger(const AppLogger&) = delete;
    AppLogger& operator=(const AppLogger&) = delete;

    // Closes any earlier sink, creates the file sink and logs "app logger initialized". A call
    // while an initialisation is running joins that one.
    QCoro::Task<> initialize();

    // The write happens later; nothing here waits or throws.
    void info(const QString& message, const QString& category, const LogDetails& details = LogDetails::object());
    void warning(const QString& message, const QString& category, const LogDetails& details = LogDetails::object(),
                 const std::optional<QString>& error = std::nullopt,
                 const std::optional<QString>& stackTrace = std::nullopt);
    void error(const QString& message, const QString& category, const LogDetails& details = LogDetails::object(),
               const std::optional<QString>& error = std::nullopt,
               const std::optional<QString>& stackTrace = std::nullopt);

    // Completes once every entry logged before has been written.
    QCoro::Task<> flush();
    // Flushes and drops the sinks; entries go to the debug console again.
    QCoro::Task<> close();

    bool isInitialized() const { return initialized_; }
    const AppLogConfiguration& configuration() const { return configuration_; }

    // Seams for tests; an empty function restores the default (the file sink in the default log
    // directory, standard error, the system clock).
    void setSinkFactory(AppLogSinkFactory factory);
    void setConsolePrinter(ConsolePrinter printer);
    void setMicrosecondClock(MicrosecondClock clock);

private:
    QCoro::Task<> initializeWith(AppLogConfiguration configuration);
    void log(AppLogLevel level, const QString& message, const QString& category, const LogDetails& details,
             const std::optional<QString>& error, const std::optional<QString>& stackTrace);
    AppLogEntry makeEntry(AppLogLevel level, const QString& message, const QString& category, const LogDetails& details,
                          const std::optional<QString>& error, const std::optional<QString>& stackTrace) const;
    void printToConsole(const AppLogEntry& entry) const;

    AppLogSinkFactory sinkFactory_;
    ConsolePrinter consolePrinter_;
    MicrosecondClock clock_;
    std::vector<std::shared_ptr<AppLogSink>> sinks_;
    AppLogConfiguration configuration_ = AppLogConfiguration::currentBuild();
    std::optional<QFuture<void>> runningInitialization_;
    quint64 initializationGeneration_ = 0;
    bool initialized_ = false;
};

} // namespace quillory
