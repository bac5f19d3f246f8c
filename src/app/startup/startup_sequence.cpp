/*
 * Carries the program from a bare process to a visible window. run() drives runSteps(), whose
 * steps reach the platform through the functions and pointers in Dependencies; platform() fills in
 * the real ones. A failed reset or recovery travels as an error text into the root view's options,
 * while a failure that escapes runSteps() comes back to run(), which reports it and looks at app_
 * to decide whether a fallback window is needed. window_ and app_ stay null until a step sets
 * them.
 */
#include "app/startup/startup_sequence.h"

#include "app/app_window.h"
#include "app/application_scope.h"
#include "app/quillory_app.h"
#include "app/startup/platform_interrupted_work_recovery.h"
#include "app/startup/platform_new_install_reset.h"
#include "app/startup/qt_error_routing.h"
#include "app/theme/current_platform_brightness.h"
#include "application/services/window_placement/create_platform_window_mode_geometry_coordinator.h"
#include "application/services/window_placement/window_mode_geometry_coordinator.h"
#include "core/utils/app_logger.h"
#include "core/utils/clock.h"
#include "core/utils/exception_text.h"
#include "core/utils/timer_factory.h"
#include "core/utils/unhandled_error_zone.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "infrastructure/preferences/preference_store_error.h"
#include "infrastructure/storage/app_storage_root_loader.h"
#include "presentation/app_shell/app_bootstrap_error_screen.h"
#include "presentation/toast/app_toast_controller.h"

namespace quillory {
namespace {

// Long enough to be read while the window settles.
constexpr int kRecoveryNoticeMs = 12000;

} // namespace

StartupSequence::Dependencies StartupSequence::platform()
{
    Dependencies dependencies;
    dependencies.logger = &AppLogger::instance();
    dependencies.applyPendingNewInstallReset = applyPlatformNewInstallReset;
    dependencies.recoverInterruptedWork = recoverPlatformInterruptedWork;
    dependencies.installToolkitErrorRouting = QtErrorRouting::install;
    // Kept as a function so that the preference file is opened when runSteps() calls it, after the
    // reset, and not while the dependencies are being put together.
    dependencies.openPreferences = [] {
        return std::make_unique<JsonFilePreferenceStore>(JsonFilePreferenceStore::defaultFilePath(),
                                                         &AppLogger::instance(), PreferenceWrites::inBackground);
    };
    dependencies.createWindowModeGeometryCoordinator = createPlatformWindowModeGeometryCoordinator;
    dependencies.loadStorageLayout = loadConfiguredAppStorageLayout;
    dependencies.brightness = currentPlatformBrightness;
    dependencies.clock = &SystemClock::shared();
    dependencies.timers = &QtTimerFactory::shared();
    return dependencies;
}

StartupSequence::StartupSequence(Dependencies dependencies)
    : dependencies_(std::move(dependencies))
{
}

StartupSequence::~StartupSequence() = default;

QCoro::Task<> StartupSequence::run()
{
    AppLogger& logger = *dependencies_.logger;
    try {
        co_await runSteps();
    } catch (...) {
        const auto failure = std::current_exception();
        UnhandledErrorZone::report(failure, logger);
        // app_ is assigned once the root view has been constructed, so null means there is nothing
        // to show yet. A later failure, for example from the recovery toast, is only reported, and
        // no error screen replaces the root view.
        if (app_ == nullptr) {
            showFallbackWindow(exceptionText(failure));
        }
    }
}

QCoro::Task<> StartupSequence::runSteps()
{
    AppLogger& logger = *dependencies_.logger;

    // The reset runs before anything opens the preferences, the log file or the library. When it
    // fails the library may be half reset, so it is not opened: the error screen shows why.
    std::optional<QString> resetError;
    // Held back until the logger has been initialised below, because the reset has to finish
    // before the log file is opened. The text in resetError goes on to the root view.
    std::exception_ptr resetFailure;
    try {
        co_await dependencies_.applyPendingNewInstallReset();
    } catch (...) {
        resetFailure = std::current_exception();
        resetError = exceptionText(resetFailure);
    }

    // A logger that cannot initialise does not stop the start: the failure is reported and the
    // steps go on.
    try {
        co_await logger.initialize();
    } catch (...) {
        UnhandledErrorZone::report(std::current_exception(), logger);
    }
    if (resetFailure) {
        UnhandledErrorZone::report(resetFailure, logger);
    }
    if (dependencies_.installToolkitErrorRouting) {
        dependencies_.installToolkitErrorRouting(logger);
    }

    // Before the library opens: an import cut short may have left the user's library beside the
    // root, and opening the root then would make an empty one.
    std::optional<QString> recoveryNotice;
    if (!resetError && dependencies_.recoverInterruptedWork) {
        try {
            recoveryNotice = co_await dependencies_.recoverInterruptedWork();
        } catch (...) {
            // Shares the variable with the reset. The two cannot collide, since recovery is
            // skipped when the reset has already failed; either way the text ends up in
            // bootstrapError.
            resetError = exceptionText(std::current_exception());
            logger.error(QStringLiteral("an interrupted backup import could not be recovered"),
                         QStringLiteral("storage"), LogDetails::object(), resetError);
        }
    }

    window_ = std::make_unique<AppWindow>();
    auto preferences = dependencies_.openPreferences();
    // The coordinator gets a reference to the store itself, not to the local pointer, so moving
    // both pointers into the options below leaves that reference valid.
    auto coordinator =
        dependencies_.createWindowModeGeometryCoordinator(window_->nativeWindow(), *preferences, *dependencies_.timers);
    try {
        coordinator->restoreStartup();
    } catch (const PreferenceStoreError& failure) {
        // The window stands where it was put; only remembering that place failed, as every save
        // into a folder that cannot be written does: said once, as a warning.
        logger.warning(QStringLiteral("desktop window placement could not be saved"), QStringLiteral("window"),
                       LogDetails::object(), failure.message());
    } catch (...) {
        logger.error(QStringLiteral("desktop window geometry restore failed"), QStringLiteral("window"),
                     LogDetails::object(), exceptionText(std::current_exception()));
    }

    QuilloryApp::Options options;
    options.preferences = std::move(preferences);
    options.windowModeGeometryCoordinator = std::move(coordinator);
    options.loadStorageLayout = dependencies_.loadStorageLayout;
    options.bootstrapError = resetError;
    options.brightness = dependencies_.brightness;
    options.logger = &logger;
    options.clock = dependencies_.clock;
    options.timers = dependencies_.timers;
    // A plain pointer that this class never deletes; it is kept so that app(), run() and
    // waitForBackgroundWrites() can reach the root view.
    app_ = new QuilloryApp(std::move(options));
    window_->setRootView(app_);
    window_->setCloseCheck([app = app_] { return app->confirmClose(); });
    window_->showPlaced();
    if (recoveryNotice) {
        AppToastController::instance().show(*recoveryNotice, kRecoveryNoticeMs);
    }
}

void StartupSequence::showFallbackWindow(const QString& errorText)
{
    // Whatever failed, the process never runs on without a window.
    if (!window_) {
        window_ = std::make_unique<AppWindow>();
    }
    // A window made before the failing step is reused, with the error screen as its root view.
    window_->setRootView(new AppBootstrapErrorScreen(errorText));
    window_->show();
}

void StartupSequence::waitForBackgroundWrites()
{
    // Null after a start that ended in the fallback window: there is no scope to ask for
    // preferences then.
    if (app_ != nullptr) {
        app_->scope().preferences().waitForWrites();
    }
}

} // namespace quillory
