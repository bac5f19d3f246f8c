#pragma once

#include "infrastructure/secure_store/secure_store_backend.h"

namespace quillory {

// The system's credential store through QtKeychain: the secret service (libsecret) on Linux, the
// keychain on macOS. The fallback to a plain file is off: a store that cannot be reached fails.
class KeychainSecureStoreBackend final : public SecureStoreBackend {
public:
    explicit KeychainSecureStoreBackend(QString serviceName);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    QString serviceName_;
};

} // namespace quillory
