#include "app/main_window.h"
#include "core/utils/app_logger.h"

#include <QApplication>

#include <qcoro/qcorotask.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quillory"));
    QApplication::setApplicationName(QStringLiteral("Quillory"));
    QCoro::waitFor(quillory::AppLogger::instance().initialize());

    quillory::MainWindow window;
    window.show();
    const int exitCode = QApplication::exec();
    // Every entry logged during the session reaches the file before the process goes.
    QCoro::waitFor(quillory::AppLogger::instance().close());
    return exitCode;
}
