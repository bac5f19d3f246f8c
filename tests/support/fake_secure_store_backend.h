#pragma once

#include "infrastructure/secure_store/secure_store_backend.h"
#include "infrastructure/secure_store/secure_store_platform_failure.h"

#include <QHash>

#include <optional>

namespace quillory::testing {

// The platform's credential store in memory; with a failure set, every operation throws it as the
// platform would (for example {"Libsecret error", "Failed to unlock the keyring"}).
class FakeSecureStoreBackend final : public SecureStoreBackend {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        failIfSet();
        co_return values.contains(key) ? std::optional<QString>(values.value(key)) : std::nullopt;
    }
    QCoro::Task<> write(QString key, QString value) override
    {
        failIfSet();
        values.insert(key, value);
        co_return;
    }
    QCoro::Task<> remove(QString key) override
    {
        failIfSet();
        values.remove(key);
        co_return;
    }

    QHash<QString, QString> values;
    std::optional<SecureStorePlatformFailure> failure;

private:
    void failIfSet() const
    {
        if (failure) {
            throw *failure;
        }
    }
};

} // namespace quillory::testing
