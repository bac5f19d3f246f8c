#pragma once

#include "presentation/account/sync_account_modes.h"
#include "presentation/account/sync_account_services.h"

class QWidget;

namespace quillory {

class SyncAccountScreen;

// Pushes the account page over the whole of `host` in the theme shown now. Its back button or
// Escape closes it for good; closing clears its password and code fields.
SyncAccountScreen* showSyncAccountScreen(QWidget& host, SyncAccountServices services,
                                         SyncAccountInitialMode initialMode);

} // namespace quillory
