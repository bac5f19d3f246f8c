#include "core/utils/app_logger.h"

#include <QDebug>

// Placeholder until the file sink lands: everything goes to the debug console.
namespace quillory {

AppLogger& AppLogger::instance()
{
    static AppLogger logger;
    return logger;
}

QCoro::Task<> AppLogger::initialize()
{
    co_return;
}

void AppLogger::info(const QString& message, const QString& category, const LogDetails& details)
{
    qInfo().noquote() << "[INFO]" << category << message << QString::fromStdString(details.dump());
}

void AppLogger::warning(const QString& message, const QString& category, const LogDetails& details,
                        const std::optional<QString>& error, const std::optional<QString>&)
{
    qWarning().noquote() << "[WARN]" << category << message << QString::fromStdString(details.dump())
                         << error.value_or(QString());
}

void AppLogger::error(const QString& message, const QString& category, const LogDetails& details,
                      const std::optional<QString>& error, const std::optional<QString>&)
{
    qCritical().noquote() << "[ERROR]" << category << message << QString::fromStdString(details.dump())
                          << error.value_or(QString());
}

QCoro::Task<> AppLogger::flush()
{
    co_return;
}

QCoro::Task<> AppLogger::close()
{
    co_return;
}

} // namespace quillory
