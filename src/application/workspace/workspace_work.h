#pragma once

#include "application/services/editor/background_work_tracker.h"

#include <qcoro/qcorotask.h>

namespace quillory {

// The workspace's work that nobody awaits: a click's write, a menu's or dialog's flow, a
// controller's follow-up. Each piece is counted until it ends, so that the workspace scope can
// wait for all of it before the views and services it uses go; a failure is reported to the
// guarded zone instead of being lost.
class WorkspaceWork {
public:
    // Counts `work`, already under way, until it ends.
    void start(QCoro::Task<> work);
    // `work`, counted while it runs, for a caller that awaits it itself (a dialog's save, which
    // the dialog awaits, outlives the dialog when the dialog goes first).
    QCoro::Task<> counted(QCoro::Task<> work);

    int runningCount() const { return tracker_.runningCount(); }
    // Completes once no counted work is running, work started meanwhile included.
    QCoro::Task<> waitUntilIdle() { return tracker_.waitUntilIdle(); }

private:
    BackgroundWorkTracker tracker_;
};

} // namespace quillory
