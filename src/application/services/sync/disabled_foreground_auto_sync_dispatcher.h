#pragma once

#include "application/services/sync/foreground_auto_sync_dispatcher.h"

namespace quillory {

// The dispatcher of a build without sync addresses: it never starts anything. The editor
// recognises it (isDisabled) and then records no sync checkpoints for its autosaves.
class DisabledForegroundAutoSyncDispatcher final : public ForegroundAutoSyncDispatcher {
public:
    // Completes at once.
    QCoro::Task<void> flushNowIfNeeded() override;
    void dispose() override {}

    static bool isDisabled(const ForegroundAutoSyncDispatcher& dispatcher);
};

} // namespace quillory
