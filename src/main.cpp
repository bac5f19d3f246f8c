#include "app/startup/quillory_application.h"
#include "app/startup/startup_sequence.h"
#include "core/utils/app_logger.h"

#include <qcoro/qcorotask.h>

int main(int argc, char** argv)
{
    quillory::QuilloryApplication app(argc, argv, quillory::AppLogger::instance());
    quillory::QuilloryApplication::setOrganizationName(QStringLiteral("Quillory"));
    quillory::QuilloryApplication::setApplicationName(QStringLiteral("Quillory"));

    quillory::StartupSequence startup(quillory::StartupSequence::platform());
    // Start-up runs up to its first wait here and goes on inside the event loop.
    auto starting = startup.run();
    const int exitCode = quillory::QuilloryApplication::exec();
    // Every entry logged during the session reaches the file before the process goes.
    QCoro::waitFor(quillory::AppLogger::instance().close());
    return exitCode;
}
