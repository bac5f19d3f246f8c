#pragma once

#include <QString>

namespace quillory {

// Who pushes: the account the library syncs with, this device, and the name the device goes by.
struct SyncPushContext {
    QString accountId;
    QString deviceId;
    QString deviceDisplayName;

    bool operator==(const SyncPushContext&) const = default;
};

} // namespace quillory
