#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillory {

// Texts kept in the operating system's credential store, never in a file of the program.
class SecureValueStore {
public:
    virtual ~SecureValueStore() = default;

    // None when the key holds nothing.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // Replaces an existing value.
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    // Removing a missing key is no error.
    virtual QCoro::Task<> remove(QString key) = 0;
};

} // namespace quillory
