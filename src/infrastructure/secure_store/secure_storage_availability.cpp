#include "infrastructure/secure_store/secure_storage_availability.h"

#include "infrastructure/secure_store/secure_store_platform_failure.h"

#include <QStringList>

#include <array>

namespace quillory {
namespace {

// The macOS security framework's results for a prompt the user cancelled, a keychain that may not
// ask the user (a locked one) and a missing keychain entitlement.
constexpr std::array<int, 3> kUnavailableStatuses{-128, -25308, -34018};

} // namespace

bool isSecureStorageUnavailable(const SecureStorePlatformFailure& failure)
{
    bool isInteger = false;
    const int status = failure.details().toInt(&isInteger);
    const bool detailsAreInteger = isInteger && (failure.details().typeId() == QMetaType::Int ||
                                                 failure.details().typeId() == QMetaType::LongLong);
    const QString message = failure.platformMessage().value_or(QString());
    for (const int unavailable : kUnavailableStatuses) {
        if (detailsAreInteger && status == unavailable) {
            return true;
        }
    }
    for (const int unavailable : kUnavailableStatuses) {
        if (message.contains(QString::number(unavailable))) {
            return true;
        }
    }
    if (failure.code() == QStringLiteral("Libsecret error") &&
        message.contains(QStringLiteral("Failed to unlock the keyring"))) {
        return true;
    }
    // On Linux the secret service reports the same situations through these codes: no service
    // on the session bus, or a keyring the user did not unlock.
    static const QStringList kUnavailableCodes{QStringLiteral("NoBackendAvailable"), QStringLiteral("AccessDenied"),
                                               QStringLiteral("AccessDeniedByUser")};
    return kUnavailableCodes.contains(failure.code());
}

} // namespace quillory
