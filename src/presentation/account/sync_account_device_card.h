#pragma once

#include "presentation/account/sync_account_info_card.h"

namespace quillory {

class SyncDeviceIdProvider;

// The side card "Client device": this installation's device id, "Unavailable" when it cannot be
// read or is blank. The id is asked for once.
class SyncAccountDeviceCard final : public SyncAccountInfoCard {
    Q_OBJECT

public:
    explicit SyncAccountDeviceCard(SyncDeviceIdProvider& deviceIds, QWidget* parent = nullptr);
};

} // namespace quillory
