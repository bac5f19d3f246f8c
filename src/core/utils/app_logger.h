#pragma once

#include <QString>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <optional>

namespace quillory {

enum class AppLogLevel { debug, info, warning, error };

// Details of one log entry: a JSON object whose keys keep their insertion order.
using LogDetails = nlohmann::ordered_json;

// The one logger of the process. Entries go to the debug console until initialize() has run,
// then to "logs/quillory.log" in the application-support directory. Never pass a secret.
class AppLogger {
public:
    static AppLogger& instance();

    QCoro::Task<> initialize();

    void info(const QString& message, const QString& category, const LogDetails& details = LogDetails::object());
    void warning(const QString& message, const QString& category, const LogDetails& details = LogDetails::object(),
                 const std::optional<QString>& error = std::nullopt,
                 const std::optional<QString>& stackTrace = std::nullopt);
    void error(const QString& message, const QString& category, const LogDetails& details = LogDetails::object(),
               const std::optional<QString>& error = std::nullopt,
               const std::optional<QString>& stackTrace = std::nullopt);

    QCoro::Task<> flush();
    QCoro::Task<> close();

private:
    AppLogger() = default;
};

} // namespace quillory
