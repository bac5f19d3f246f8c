#pragma once

#include "application/services/sync/sync_device_id_provider.h"

namespace quillory {

class IdGenerator;
class PreferenceStore;

// Keeps the device identifier under "sync_push.device_id": "device-" followed by a random UUID
// version 4 in lower case. A configured identifier that is not blank wins and is never stored.
//
// Only an identifier that was stored is handed out: when storing fails the call throws and the
// next call tries again, so two calls never see two different identifiers.
class PreferenceSyncDeviceIdProvider final : public SyncDeviceIdProvider {
public:
    static constexpr QLatin1String kPreferenceKey{"sync_push.device_id"};

    PreferenceSyncDeviceIdProvider(IdGenerator& ids, PreferenceStore& preferences, QString configuredDeviceId = {});

    QString getDeviceId() override;
    void clearStoredDeviceId() override;

private:
    IdGenerator& ids_;
    PreferenceStore& preferences_;
    QString configuredDeviceId_;
};

} // namespace quillory
