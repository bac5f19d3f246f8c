#pragma once

#include <QString>

namespace quillory {

// The identifier under which this installation pushes its changes.
class SyncDeviceIdProvider {
public:
    virtual ~SyncDeviceIdProvider() = default;

    // Creates and stores the identifier on first use; throws when it cannot be stored.
    virtual QString getDeviceId() = 0;
    // The next getDeviceId() creates a new identifier.
    virtual void clearStoredDeviceId() = 0;
};

} // namespace quillory
