#pragma once

#include "app/quillory_app_shell.h"
#include "application/services/theme/app_theme_controller.h"

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class QWindow;

namespace quillory {

class AppLogger;
class AppWindow;
class Clock;
class PreferenceStore;
class QuilloryApp;
class TimerFactory;
class WindowModeGeometryCoordinator;

// The program's start: carries out a pending start-as-new-install reset, starts the logger, routes
// the toolkit's errors into it, recovers from an interrupted backup import or export, puts the
// window back where the user left it and shows the root view, with a toast when a recovery took
// place.
// Everything runs inside the guarded zone: a failure that escapes a step is logged, and the window
// is shown in any case, with the storage error screen when the library must not be opened.
class StartupSequence {
public:
    struct Dependencies {
        AppLogger* logger = nullptr;
        // Carries out an armed start-as-new-install reset; its result is not used.
        std::function<QCoro::Task<bool>()> applyPendingNewInstallReset;
        // Deals with what interrupted backup imports and exports left behind, once the log is open
        // and before anything opens the library; answers what to tell the user, if anything. When it
        // fails the library is not opened: the error screen shows why. Empty skips it.
        std::function<QCoro::Task<std::optional<QString>>()> recoverInterruptedWork;
        // Replaces the toolkit's error handlers with ones that log; empty leaves them alone.
        std::function<void(AppLogger&)> installToolkitErrorRouting;
        std::function<std::unique_ptr<PreferenceStore>()> openPreferences;
        std::function<std::unique_ptr<WindowModeGeometryCoordinator>(QWindow*, PreferenceStore&, TimerFactory&)>
            createWindowModeGeometryCoordinator;
        QuilloryAppShell::StorageLayoutLoader loadStorageLayout;
        AppThemeController::BrightnessSource brightness;
        const Clock* clock = nullptr;
        TimerFactory* timers = nullptr;
    };

    // The program's own: the process logger, the preference file in the application-support
    // directory, the Qt window host, the configured storage root, the system clock and Qt timers.
    static Dependencies platform();

    explicit StartupSequence(Dependencies dependencies);
    ~StartupSequence();
    StartupSequence(const StartupSequence&) = delete;
    StartupSequence& operator=(const StartupSequence&) = delete;

    // Completes once the window is shown.
    QCoro::Task<> run();

    // The window, once start-up has made it.
    AppWindow* window() const { return window_.get(); }
    // The root view, once shown.
    QuilloryApp* app() const { return app_; }

    // Once the event loop has ended, before the log closes: what the program still writes in the
    // background (the preferences saved last, such as the window's place and the views' state)
    // reaches the disk, or its failure the log.
    void waitForBackgroundWrites();

private:
    QCoro::Task<> runSteps();
    void showFallbackWindow(const QString& errorText);

    Dependencies dependencies_;
    std::unique_ptr<AppWindow> window_;
    QuilloryApp* app_ = nullptr;
};

} // namespace quillory
