#pragma once

#include "infrastructure/secure_store/secure_value_store.h"

#include <memory>

namespace quillory {

class AppLogger;
class SecureStoreBackend;

// The program's secure value store: each operation goes to the platform's credential store, and
// each platform failure is logged once ("secure session store platform failure", naming the
// operation and the key, never the value) and then passed on unchanged. A system without any
// keyring is an expected state: it is logged once, as a warning. Callers decide what an
// unavailable store means; nothing is ever written anywhere else instead.
class PlatformSecureValueStore final : public SecureValueStore {
public:
    // Items live under this service name in the credential store.
    static constexpr QLatin1String kServiceName{"Quillory Sync Session"};

    // Over the system's credential store (the secret service on Linux).
    explicit PlatformSecureValueStore(AppLogger& logger);
    PlatformSecureValueStore(std::unique_ptr<SecureStoreBackend> backend, AppLogger& logger);
    ~PlatformSecureValueStore() override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    void logPlatformFailure(const QString& operation, const QString& key, std::exception_ptr failure) const;

    std::unique_ptr<SecureStoreBackend> backend_;
    AppLogger& logger_;
    mutable bool noKeyringReported_ = false;
};

} // namespace quillory
