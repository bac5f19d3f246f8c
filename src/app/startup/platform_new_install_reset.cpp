#include "app/startup/platform_new_install_reset.h"

#include "application/services/sync_config/sync_server_addresses.h"
#include "core/utils/app_logger.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "infrastructure/secure_store/platform_secure_value_store.h"
#include "infrastructure/storage/local_new_install_reset_service.h"

#include <QDir>
#include <QStandardPaths>

namespace quillory {

QCoro::Task<bool> applyPlatformNewInstallReset()
{
    const QString supportDirectory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Nothing is opened unless the reset is armed: opening the preferences here would already
    // deal with a damaged file before the logger can report it.
    if (!LocalNewInstallResetService::isArmed(supportDirectory)) {
        co_return false;
    }
    JsonFilePreferenceStore preferences(JsonFilePreferenceStore::defaultFilePath());
    PlatformSecureValueStore secureValues(AppLogger::instance());
    const LocalNewInstallResetService reset(supportDirectory, preferences, secureValues, QDir::homePath(),
                                            SyncServerAddresses().authSessionKeyNamespace());
    QCoro::Task<bool> applying = reset.applyPendingResetIfPresent();
    co_return co_await std::move(applying);
}

} // namespace quillory
