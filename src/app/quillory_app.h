#pragma once

#include "app/quillory_app_shell.h"
#include "application/services/sync_config/sync_build_settings.h"
#include "application/services/theme/app_theme_controller.h"
#include "application/services/update/update_build_settings.h"
#include "application/services/window_placement/window_mode_geometry_coordinator.h"
#include "infrastructure/preferences/preference_store.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace quillory {

class AppLogger;
class ApplicationScope;
class Clock;
class LibraryAccessSource;
class TimerFactory;

// The root view: opens the application scope, the outermost of the dependency scopes, and puts the
// app shell under it. Both live as long as the process.
class QuilloryApp final : public QWidget {
    Q_OBJECT

public:
    struct Options {
        std::unique_ptr<PreferenceStore> preferences;
        // The coordinator that restored the window at start-up; none gives a coordinator that only
        // records the presentation mode.
        std::unique_ptr<WindowModeGeometryCoordinator> windowModeGeometryCoordinator;
        QuilloryAppShell::StorageLayoutLoader loadStorageLayout;
        // Start-up failed before the library could be opened; the storage error screen shows this.
        std::optional<QString> bootstrapError;
        AppThemeController::BrightnessSource brightness;
        AppLogger* logger = nullptr;
        // Makes each storage scope's library access controller; empty keeps the build's own.
        std::function<std::unique_ptr<LibraryAccessSource>()> libraryAccessFactory;
        // The time and timers of every service below; both required.
        const Clock* clock = nullptr;
        TimerFactory* timers = nullptr;
        // The update settings in place of the build's own; none keeps the build's.
        std::optional<UpdateBuildSettings> updateBuildSettings;
        // The sync and account addresses in place of the build's own; none keeps the build's.
        std::optional<SyncBuildSettings> syncBuildSettings;
    };

    explicit QuilloryApp(Options options, QWidget* parent = nullptr);
    ~QuilloryApp() override;

    ApplicationScope& scope() { return *scope_; }
    QuilloryAppShell& shell() { return *shell_; }

    // Whether its window may close now: the library shown settles what it holds first, asking
    // the user where it cannot (see StorageScopedApp::confirmClose). The window's close check.
    QCoro::Task<bool> confirmClose();

private:
    std::unique_ptr<ApplicationScope> scope_;
    QuilloryAppShell* shell_;
};

} // namespace quillory
