#pragma once

#include "application/services/sync/sync_pull_apply_disposition.h"
#include "infrastructure/network/sync/sync_pull_change.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace quillory {

class CanonicalSyncSnapshotApplier;

namespace testing {

// One pulled change applied as the pull applies a page of them, in a run of its own on the
// database worker: answers its disposition, or throws what failed it (the change rolled back).
// The applier must outlive the task.
QCoro::Task<SyncPullApplyDisposition> applyPulledChange(CanonicalSyncSnapshotApplier& applier, QString accountId,
                                                        SyncPullChange change, QString deviceId,
                                                        QString deviceDisplayName);

} // namespace testing
} // namespace quillory
