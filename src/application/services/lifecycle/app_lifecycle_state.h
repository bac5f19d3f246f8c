#pragma once

#include <QMetaType>

namespace quillory {

// Where the application stands in its lifecycle, as the services react to it.
enum class AppLifecycleState {
    // In the foreground with input focus.
    resumed,
    // Shown but without focus (another window is active).
    inactive,
    // No window is visible.
    hidden,
    // Suspended by the system.
    paused,
    // The application is quitting.
    detached,
};

} // namespace quillory

Q_DECLARE_METATYPE(quillory::AppLifecycleState)
