/*
 * Builds log entries and hands them to the current sinks. Before initialisation and after close(),
 * entries go straight to the console printer. Initialising closes the old sinks, asks the factory
 * for a new one and falls back to a console sink if that throws. The sink factory, printer and
 * clock can each be replaced, and an empty function restores the default.
 */
#include "core/utils/app_logger.h"

#include "core/utils/console_app_log_sink.h"

#include "core/quillory_error.h"
#include "core/utils/app_log_sanitizer.h"
#include "core/utils/file_app_log_sink.h"
#include "core/utils/standard_error.h"

#include <QPromise>
#include <QScopeGuard>

#include <qcoro/qcorofuture.h>

#include <chrono>
#include <exception>

namespace quillory {
namespace {

std::unique_ptr<AppLogSink> createDefaultSink()
{
    return createDefaultAppLogFileSink();
}

void printToStandardError(const QString& text)
{
    StandardError::writeLine(text);
}

qint64 systemMicroseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// Call only from inside a catch block: the bare throw rethrows the exception being handled, and
// with none it would end the program.
QString describeCurrentException()
{
    try {
        // Must precede std::exception, which is a base of QuilloryError and would catch it first.
        throw;
    } catch (const QuilloryError& failure) {
        return failure.message();
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

AppLogger& AppLogger::instance()
{
    static AppLogger logger;
    return logger;
}

AppLogger::AppLogger()
    : sinkFactory_(createDefaultSink)
    , consolePrinter_(printToStandardError)
    , clock_(systemMicroseconds)
{
}

AppLogger::~AppLogger() = default;

void AppLogger::setSinkFactory(AppLogSinkFactory factory)
{
    // Used at the next initialisation; sinks already in place stay.
    sinkFactory_ = factory ? std::move(factory) : createDefaultSink;
}

void AppLogger::setConsolePrinter(ConsolePrinter printer)
{
    consolePrinter_ = printer ? std::move(printer) : printToStandardError;
}

void AppLogger::setMicrosecondClock(MicrosecondClock clock)
{
    clock_ = clock ? std::move(clock) : systemMicroseconds;
}

QCoro::Task<> AppLogger::initialize()
{
    // A call made while another initialisation runs starts no second one, but waits for the first.
    if (runningInitialization_) {
        // A copy, because the running call resets the member while this one may still be waiting.
        const QFuture<void> running = *runningInitialization_;
        co_await running;
        co_return;
    }
    QPromise<void> done;
    done.start();
    // Stored before the first co_await, so that a call arriving during the wait finds it.
    runningInitialization_ = done.future();
    const quint64 generation = ++initializationGeneration_;
    // The logger lives as long as the process (or the test that made it), so `this` outlives the wait.
    const auto forget = qScopeGuard([this, generation, &done] {
        // The guard runs on a normal end and on an exception alike, so waiting callers are
        // released either way.
        done.finish();
        // Clears the future only while this run is still the latest one.
        if (initializationGeneration_ == generation) {
            runningInitialization_.reset();
        }
    });
    co_await initializeWith(AppLogConfiguration::currentBuild());
}

QCoro::Task<> AppLogger::initializeWith(AppLogConfiguration configuration)
{
    // Old sinks are closed before the factory runs, so the new sink does not start beside one
    // still writing, and entries are not written twice.
    co_await close();
    configuration_ = configuration;
    try {
        // With nullptr the list stays empty while initialized_ still becomes true, so later
        // entries are dropped silently and not printed.
        if (auto sink = sinkFactory_()) {
            sinks_.push_back(std::move(sink));
        }
    } catch (...) {
        // Logging goes on without a file; the console is the only place left to say so.
        printToConsole(makeEntry(AppLogLevel::error, QStringLiteral("app log file sink initialization failed"),
                                 QStringLiteral("app"), LogDetails::object(), describeCurrentException(),
                                 std::nullopt));
        // The entries that follow go to the console instead of being dropped.
        sinks_.push_back(std::make_shared<ConsoleAppLogSink>([this](const QString& text) { consolePrinter_(text); }));
    }
    // Must be set before the entry below; with no sink, log() would otherwise print it to the
    // console.
    initialized_ = true;
    LogDetails details = LogDetails::object();
    details["console"] = configuration_.console;
    details["file"] = configuration_.file;
    details["minimumLevel"] = appLogLevelName(configuration_.minimumLevel).toStdString();
    info(QStringLiteral("app logger initialized"), QStringLiteral("app"), details);
}

void AppLogger::info(const QString& message, const QString& category, const LogDetails& details)
{
    log(AppLogLevel::info, message, category, details, std::nullopt, std::nullopt);
}

void AppLogger::warning(const QString& message, const QString& category, const LogDetails& details,
                        const std::optional<QString>& error, const std::optional<QString>& stackTrace)
{
    log(AppLogLevel::warning, message, category, details, error, stackTrace);
}

void AppLogger::error(const QString& message, const QString& category, const LogDetails& details,
                      const std::optional<QString>& error, const std::optional<QString>& stackTrace)
{
    log(AppLogLevel::error, message, category, details, error, stackTrace);
}

QCoro::Task<> AppLogger::flush()
{
    // A copy, so that a close() during the wait cannot pull a sink away from under the loop.
    const auto sinks = sinks_;
    for (const auto& sink : sinks) {
        co_await sink->flush();
    }
}

QCoro::Task<> AppLogger::close()
{
    const auto sinks = sinks_;
    // The loop runs over a copy because other code can run during each wait and change sinks_. The
    // sinks close one after another.
    for (const auto& sink : sinks) {
        co_await sink->close();
    }
    sinks_.clear();
    // With the list empty as well, log() prints to the console until the next initialisation.
    initialized_ = false;
}

void AppLogger::log(AppLogLevel level, const QString& message, const QString& category, const LogDetails& details,
                    const std::optional<QString>& error, const std::optional<QString>& stackTrace)
{
    // On this path minimumLevel is not applied, so debug entries are printed too.
    if (!initialized_ && sinks_.empty()) {
        printToConsole(makeEntry(level, message, category, details, error, stackTrace));
        return;
    }
    // Tested before the entry is built, so a filtered entry costs no sanitising.
    if (level < configuration_.minimumLevel) {
        return;
    }
    // The error arrives as text already; like every text form of an error it is never cut.
    const AppLogEntry entry = makeEntry(level, message, category, details, error, stackTrace);
    for (const auto& sink : sinks_) {
        sink->write(entry);
    }
}

AppLogEntry AppLogger::makeEntry(AppLogLevel level, const QString& message, const QString& category,
                                 const LogDetails& details, const std::optional<QString>& error,
                                 const std::optional<QString>& stackTrace) const
{
    // The time is taken here, when the event is logged, not when a sink gets round to writing it.
    // Only the details are shortened; the message and category pass whole.
    return AppLogEntry{
        .timeMicros = clock_(),
        .level = level,
        .category = category,
        .message = message,
        .details = AppLogSanitizer::sanitizeDetails(details),
        .error = error,
        .stackTrace = stackTrace,
    };
}

void AppLogger::printToConsole(const AppLogEntry& entry) const
{
    consolePrinter_(formatAppLogEntryForConsole(entry));
}

} // namespace quillory
