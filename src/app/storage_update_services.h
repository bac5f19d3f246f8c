#pragma once

#include <QString>

#include <memory>

class QNetworkAccessManager;

namespace quillory {

class AppDatabase;
class AppLogger;
struct UpdateBuildSettings;
class Clock;
class IoLinuxAppImageUpdateFileSystem;
class IoLinuxAppImageUpdateProcessLauncher;
class IoLinuxAppImageUpdateRemoteProbe;
class LinuxAppImageUpdateService;
class PlatformLinuxAppImageRuntimeEnvironment;
class PreferenceStore;
class PreferenceUpdateNotificationStore;
class TimerFactory;
class UpdateNotificationController;
class UpdateRestartGuard;
class WebsiteUpdateService;

// The program's update checks for one storage root: the website feed of this build's platform,
// the reminder store keyed by root, feed and running version (a reminder never outlives an update
// or leaks to another library), and the notification controller over both. On Linux, when the
// program runs as an AppImage, the AppImage updater handles checks the user asks for.
class StorageUpdateServices {
public:
    struct Collaborators {
        QNetworkAccessManager& http;
        PreferenceStore& preferences;
        AppDatabase& database;
        AppLogger& logger;
        const Clock& clock;
        TimerFactory& timers;
    };

    StorageUpdateServices(const QString& storageRoot, Collaborators collaborators, const UpdateBuildSettings& settings);
    // Disposes the controller, so that checks still running change nothing once the scope goes.
    ~StorageUpdateServices();
    StorageUpdateServices(const StorageUpdateServices&) = delete;
    StorageUpdateServices& operator=(const StorageUpdateServices&) = delete;

    UpdateNotificationController& controller() { return *controller_; }
    WebsiteUpdateService& website() { return *website_; }
    const PreferenceUpdateNotificationStore& store() const { return *store_; }
    // None unless running as an AppImage on Linux.
    LinuxAppImageUpdateService* appImage() const { return appImage_.get(); }

private:
    void createAppImageService(Collaborators collaborators, const UpdateBuildSettings& settings);

    std::unique_ptr<WebsiteUpdateService> website_;
    std::unique_ptr<PreferenceUpdateNotificationStore> store_;
    std::unique_ptr<PlatformLinuxAppImageRuntimeEnvironment> appImageEnvironment_;
    std::unique_ptr<IoLinuxAppImageUpdateFileSystem> appImageFileSystem_;
    std::unique_ptr<IoLinuxAppImageUpdateProcessLauncher> appImageLauncher_;
    std::unique_ptr<IoLinuxAppImageUpdateRemoteProbe> appImageProbe_;
    std::unique_ptr<UpdateRestartGuard> restartGuard_;
    std::unique_ptr<LinuxAppImageUpdateService> appImage_;
    std::unique_ptr<UpdateNotificationController> controller_;
};

} // namespace quillory
