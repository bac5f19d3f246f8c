/*
 * Builds the update checking of one storage root and takes it down in a fixed order. The
 * constructor resolves the website feed, creates the service and the reminder store from it, adds
 * the AppImage updater where it applies, and hands all of them to the controller last. The parts
 * hold references to one another, so the order of creation here and the order of the members in
 * the class both matter.
 */
#include "app/storage_update_services.h"

#include "application/services/update/linux_app_image_update_service.h"
#include "application/services/update/preference_update_notification_store.h"
#include "application/services/update/update_build_settings.h"
#include "application/services/update/update_notification_controller.h"
#include "application/services/update/update_restart_guard.h"
#include "application/services/update/website_update_service.h"
#include "core/utils/app_logger.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/update/io_linux_app_image_update_process_launcher.h"
#include "infrastructure/update/io_linux_app_image_update_remote_probe.h"
#include "infrastructure/update/linux_app_image_runtime_environment.h"
#include "infrastructure/update/linux_app_image_update_file_system.h"

namespace quillory {

// The collaborators are held by reference and must outlive this object.
StorageUpdateServices::StorageUpdateServices(const QString& storageRoot, Collaborators collaborators,
                                             const UpdateBuildSettings& settings)
{
    const WebsiteUpdateConfiguration configuration(currentUpdateHostPlatform(), settings);
    const QString feedAddress = configuration.feedUri() ? configuration.feedUri()->toString() : QString();
    website_ = std::make_unique<WebsiteUpdateService>(configuration, collaborators.http);
    store_ = std::make_unique<PreferenceUpdateNotificationStore>(
        collaborators.preferences,
        PreferenceUpdateNotificationStore::scopeFor(storageRoot, feedAddress, configuration.currentVersion()));
    // Must run before the controller is built, which is given the raw pointer appImage_ holds at
    // that moment; it is null when the updater does not apply.
    createAppImageService(collaborators, settings);
    // The interval is converted to whole milliseconds: 60 seconds become 60000.
    controller_ = std::make_unique<UpdateNotificationController>(
        *website_, *store_, appImage_.get(), collaborators.clock, collaborators.timers,
        std::chrono::duration_cast<std::chrono::milliseconds>(configuration.checkInterval()), collaborators.logger);
}

// Defined here, where the member types are complete, as std::unique_ptr needs to delete them.
// Members go in reverse order of declaration, so the controller goes first and the services it
// refers to after it.
StorageUpdateServices::~StorageUpdateServices()
{
    controller_->dispose();
}

// Leaves the AppImage members null when it returns early, which is what appImage() reports as no
// updater.
void StorageUpdateServices::createAppImageService(Collaborators collaborators, const UpdateBuildSettings& settings)
{
    if (currentUpdateHostPlatform() != UpdateHostPlatform::linux) {
        return;
    }
    auto environment = std::make_unique<PlatformLinuxAppImageRuntimeEnvironment>();
    // The AppImage runtime sets APPIMAGE to the path of the running image. A missing variable and
    // an empty one are treated alike: the program was not started from an image.
    if (environment->value(QStringLiteral("APPIMAGE")).value_or(QString()).isEmpty()) {
        return;
    }
    // The AppImage updater finds its own feed in the AppImage's embedded update information.
    ResolvedUpdateConfiguration configuration =
        ResolvedUpdateConfiguration::resolve(settings.checkIntervalSecondsText, settings.enabledText, QString(),
                                             UpdateHostPlatform::linux, settings.channel);
    AppDatabase& database = collaborators.database;
    AppLogger& logger = collaborators.logger;
    // The lambdas capture the database and the logger themselves, not the by-value collaborators
    // parameter, so they stay valid after this method returns.
    restartGuard_ = std::make_unique<UpdateRestartGuard>([&database] { return database.checkpoint(); },
                                                         [&logger] { return logger.flush(); });
    appImageEnvironment_ = std::move(environment);
    appImageFileSystem_ = std::make_unique<IoLinuxAppImageUpdateFileSystem>();
    appImageLauncher_ = std::make_unique<IoLinuxAppImageUpdateProcessLauncher>();
    appImageProbe_ = std::make_unique<IoLinuxAppImageUpdateRemoteProbe>();
    // The service gets references to the guard and the four helpers, so these must be set first.
    // They are declared before appImage_ and so are destroyed after it.
    appImage_ = std::make_unique<LinuxAppImageUpdateService>(std::move(configuration), *restartGuard_, logger,
                                                             LinuxAppImageUpdateService::Collaborators{
                                                                 .environment = *appImageEnvironment_,
                                                                 .fileSystem = *appImageFileSystem_,
                                                                 .launcher = *appImageLauncher_,
                                                                 .remoteProbe = *appImageProbe_,
                                                             });
}

} // namespace quillory
