#include "app/startup/qt_error_routing.h"

#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"

#include <QCoreApplication>
#include <QMessageLogContext>
#include <QThread>

namespace quillory {
namespace {

// The toolkit's own name in lower case: both the category of its entries and the first word of
// their messages ("qt framework error", "unhandled platform error" in "qt").
const QString kToolkitName = QStringLiteral("qt");

AppLogger* routedLogger = nullptr;
QtMessageHandler previousHandler = nullptr;

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (routedLogger != nullptr) {
        QtErrorRouting::logFrameworkMessage(*routedLogger, type, context, message);
    }
    if (previousHandler != nullptr) {
        previousHandler(type, context, message);
    }
}

} // namespace

void QtErrorRouting::install(AppLogger& logger)
{
    routedLogger = &logger;
    QtMessageHandler previous = qInstallMessageHandler(handleMessage);
    if (previous != handleMessage) {
        previousHandler = previous;
    }
}

void QtErrorRouting::logFrameworkMessage(AppLogger& logger, QtMsgType type, const QMessageLogContext& context,
                                         const QString& message)
{
    if (type != QtCriticalMsg && type != QtFatalMsg) {
        return;
    }
    LogDetails details = LogDetails::object();
    // The reporting library is the message's logging category ("default" for plain qCritical).
    details["library"] = context.category != nullptr ? context.category : "default";
    if (context.file != nullptr) {
        const QString where =
            QStringLiteral("%1:%2%3")
                .arg(QString::fromUtf8(context.file))
                .arg(context.line)
                .arg(context.function != nullptr ? QStringLiteral(" (%1)").arg(QString::fromUtf8(context.function))
                                                 : QString());
        details["context"] = where.toStdString();
    }
    const auto log = [&logger, details, message] {
        logger.error(kToolkitName + QStringLiteral(" framework error"), kToolkitName, details, message);
    };
    // Qt reports from every thread, but the logger is used on the GUI thread only.
    QCoreApplication* application = QCoreApplication::instance();
    if (application != nullptr && QThread::currentThread() != application->thread()) {
        QMetaObject::invokeMethod(application, log, Qt::QueuedConnection);
    } else {
        log();
    }
}

void QtErrorRouting::logUnhandledPlatformError(AppLogger& logger, const std::exception_ptr& error)
{
    logger.error(QStringLiteral("unhandled platform error"), kToolkitName, LogDetails::object(), exceptionText(error));
}

} // namespace quillory
