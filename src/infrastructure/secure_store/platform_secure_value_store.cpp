/*
 * Puts logging around a SecureStoreBackend. Read, write and remove forward to the backend, and a
 * SecureStorePlatformFailure is logged and rethrown to the caller. The three share
 * logPlatformFailure, which remembers in noKeyringReported_ whether the absence of a keyring has
 * been told. Other exception types pass through without a log entry here.
 */
#include "infrastructure/secure_store/platform_secure_value_store.h"

#include "core/utils/app_logger.h"
#include "infrastructure/secure_store/keychain_secure_store_backend.h"
#include "infrastructure/secure_store/secure_store_platform_failure.h"

namespace quillory {
namespace {

// QtKeychain's code for a system without any credential store.
const QString kNoKeyringCode = QStringLiteral("NoBackendAvailable");

// Keeps integer statuses as JSON numbers and an unset variant as null. The type is checked besides
// the conversion because toLongLong also accepts numeric text: an int -25308 is logged as a
// number, the string "-25308" stays a string.
nlohmann::ordered_json detailsValue(const QVariant& details)
{
    if (!details.isValid()) {
        return nullptr;
    }
    bool isInteger = false;
    const qlonglong integer = details.toLongLong(&isInteger);
    if (isInteger && (details.typeId() == QMetaType::Int || details.typeId() == QMetaType::LongLong)) {
        return integer;
    }
    return details.toString().toStdString();
}

} // namespace

PlatformSecureValueStore::PlatformSecureValueStore(AppLogger& logger)
    : PlatformSecureValueStore(std::make_unique<KeychainSecureStoreBackend>(QString(kServiceName)), logger)
{
}

PlatformSecureValueStore::PlatformSecureValueStore(std::unique_ptr<SecureStoreBackend> backend, AppLogger& logger)
    : backend_(std::move(backend))
    , logger_(logger)
{
}

// Defined here because the header only forward-declares SecureStoreBackend, and the unique_ptr
// needs the complete type to delete it.
PlatformSecureValueStore::~PlatformSecureValueStore() = default;

QCoro::Task<std::optional<QString>> PlatformSecureValueStore::read(QString key)
{
    try {
        QCoro::Task<std::optional<QString>> reading = backend_->read(key);
        // Awaited inside the try block, since the backend's exception surfaces at the co_await;
        // handing the task on unawaited would bypass the handler.
        co_return co_await std::move(reading);
    } catch (const SecureStorePlatformFailure&) {
        logPlatformFailure(QStringLiteral("read"), key, std::current_exception());
        throw;
    }
}

QCoro::Task<> PlatformSecureValueStore::write(QString key, QString value)
{
    try {
        // The value can be moved, but the key is copied because the handler below still needs it
        // for the log.
        QCoro::Task<> writing = backend_->write(key, std::move(value));
        co_await std::move(writing);
    } catch (const SecureStorePlatformFailure&) {
        logPlatformFailure(QStringLiteral("write"), key, std::current_exception());
        throw;
    }
}

QCoro::Task<> PlatformSecureValueStore::remove(QString key)
{
    try {
        QCoro::Task<> removing = backend_->remove(key);
        co_await std::move(removing);
    } catch (const SecureStorePlatformFailure&) {
        logPlatformFailure(QStringLiteral("delete"), key, std::current_exception());
        throw;
    }
}

// Expects an exception_ptr that holds a SecureStorePlatformFailure, as the three handlers pass; it
// is rethrown locally to get at its fields, and another type would escape to the caller.
void PlatformSecureValueStore::logPlatformFailure(const QString& operation, const QString& key,
                                                  std::exception_ptr failure) const
{
    try {
        std::rethrow_exception(failure);
    } catch (const SecureStorePlatformFailure& platform) {
        const bool noKeyring = platform.code() == kNoKeyringCode;
        // Silences just the log entry; the caller still gets the exception. With three failures in
        // a row coded NoBackendAvailable, AccessDenied and NoBackendAvailable, the first logs a
        // warning, the second an error and the third nothing. The flag lives in this object, so a
        // new store reports again.
        if (noKeyring && noKeyringReported_) {
            return;
        }
        LogDetails details = LogDetails::object();
        details["operation"] = operation.toStdString();
        details["key"] = key.toStdString();
        details["code"] = platform.code().toStdString();
        details["message"] = platform.platformMessage()
                                 ? nlohmann::ordered_json(platform.platformMessage()->toStdString())
                                 : nlohmann::ordered_json(nullptr);
        details["details"] = detailsValue(platform.details());
        if (noKeyring) {
            // Many systems have no keyring at all: an expected state, told once, not an error of
            // each operation.
            noKeyringReported_ = true;
            logger_.warning(QStringLiteral("no keyring available on this system"), QStringLiteral("sync"), details,
                            platform.message());
            return;
        }
        logger_.error(QStringLiteral("secure session store platform failure"), QStringLiteral("sync"), details,
                      platform.message());
    }
}

} // namespace quillory
