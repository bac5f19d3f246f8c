#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillory {

// One way of reaching the platform's credential store. Every failure of the platform is thrown as
// SecureStorePlatformFailure.
class SecureStoreBackend {
public:
    virtual ~SecureStoreBackend() = default;

    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
};

} // namespace quillory
