/*
 * Catches exceptions at the one point where Qt delivers events, logs them and lets the event loop
 * go on.
 */
#include "app/startup/quillory_application.h"

#include "app/startup/qt_error_routing.h"

namespace quillory {

QuilloryApplication::QuilloryApplication(int& argc, char** argv, AppLogger& logger)
    : QApplication(argc, argv)
    , logger_(logger)
{
}

bool QuilloryApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        QtErrorRouting::logUnhandledPlatformError(logger_, std::current_exception());
        // The event counts as not handled.
        return false;
    }
}

} // namespace quillory
