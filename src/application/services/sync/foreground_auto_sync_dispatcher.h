#pragma once

#include <qcoro/qcorotask.h>

namespace quillory {

// Starts sync runs by itself while the workspace is open. The editor wakes it when the
// application returns to the foreground and after it has written its state at a lifecycle
// boundary. One per workspace scope.
class ForegroundAutoSyncDispatcher {
public:
    virtual ~ForegroundAutoSyncDispatcher() = default;

    // Starts a pass when work is ready, or joins the pass under way; completes when that work is
    // done. Callers may await it or not.
    virtual QCoro::Task<void> flushNowIfNeeded() = 0;
    virtual void dispose() = 0;
};

} // namespace quillory
