#include "app/app_window.h"
#include "app/startup/quillory_application.h"
#include "app/startup/quit_signal_watcher.h"
#include "app/startup/single_instance_guard.h"
#include "app/startup/startup_sequence.h"
#include "core/utils/app_logger.h"
#include "infrastructure/storage/app_storage_root_loader.h"

#include <qcoro/qcorotask.h>

int main(int argc, char** argv)
{
    quillory::QuilloryApplication app(argc, argv, quillory::AppLogger::instance());
    quillory::QuilloryApplication::setOrganizationName(QStringLiteral("Quillory"));
    quillory::QuilloryApplication::setApplicationName(QStringLiteral("Quillory"));
    // The installed desktop entry's name, by which the desktop finds the window's icon.
    quillory::QuilloryApplication::setDesktopFileName(QStringLiteral("io.quillory.Quillory"));

    // One process per library, decided before anything (a pending reset, a legacy import, the
    // log) touches the storage root: a later start brings the running window to the front and
    // goes without opening a window of its own.
    const QString storageRoot = quillory::AppStorageRootLoader::platform().configuredRootPath();
    quillory::SingleInstanceGuard instanceGuard(storageRoot);
    if (instanceGuard.claim() == quillory::SingleInstanceGuard::Claim::heldElsewhere) {
        // The log file is the running program's: this start never initialises the logger, so the
        // entry is printed on the console and the file is neither appended to nor rotated.
        quillory::LogDetails details = quillory::LogDetails::object();
        details["storageRoot"] = storageRoot.toStdString();
        details["runningWindowRaised"] = instanceGuard.activationDelivered();
        quillory::AppLogger::instance().info(QStringLiteral("library already open in another process"),
                                             QStringLiteral("app"), details);
        return 0;
    }

    quillory::StartupSequence startup(quillory::StartupSequence::platform());
    QObject::connect(&instanceGuard, &quillory::SingleInstanceGuard::activationRequested, [&startup] {
        if (quillory::AppWindow* window = startup.window()) {
            window->bringToFront();
        }
    });
    // SIGTERM and SIGINT close the window as the user would, so nothing held in memory is lost.
    quillory::QuitSignalWatcher quitSignals(quillory::AppLogger::instance(), [&startup] { return startup.window(); });
    // Start-up runs up to its first wait here and goes on inside the event loop.
    auto starting = startup.run();
    const int exitCode = quillory::QuilloryApplication::exec();
    startup.waitForBackgroundWrites();
    // Every entry logged during the session reaches the file before the process goes.
    QCoro::waitFor(quillory::AppLogger::instance().close());
    return exitCode;
}
