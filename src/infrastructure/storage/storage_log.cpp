/*
 * Writes entries under one log category on the application object's thread. Each method copies its
 * arguments into a closure and passes it to onApplicationThread(), which decides where it runs.
 */
#include "infrastructure/storage/storage_log.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <functional>

namespace quillory {
namespace {

const QString kCategory = QStringLiteral("storage");

void onApplicationThread(std::function<void()> write)
{
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application object there is no thread to post to, so the entry is written on the
    // calling thread.
    if (application == nullptr) {
        write();
        return;
    }
    // From another thread the closure is only queued, so the caller goes on before the entry is
    // written.
    QMetaObject::invokeMethod(application, std::move(write), Qt::AutoConnection);
}

} // namespace

void StorageLog::info(const QString& message, const LogDetails& details)
{
    onApplicationThread([message, details] { AppLogger::instance().info(message, kCategory, details); });
}

void StorageLog::warning(const QString& message, const LogDetails& details, const std::optional<QString>& error)
{
    onApplicationThread(
        [message, details, error] { AppLogger::instance().warning(message, kCategory, details, error); });
}

void StorageLog::error(const QString& message, const LogDetails& details, const std::optional<QString>& error)
{
    onApplicationThread([message, details, error] { AppLogger::instance().error(message, kCategory, details, error); });
}

} // namespace quillory
