#pragma once

#include <QtGlobal>

namespace quillory {

// What one pull pass did.
struct LocalSyncPullResult {
    qint64 requestCount = 0;
    // Always equal to requestCount.
    qint64 pageCount = 0;
    qint64 changeCount = 0;
    qint64 appliedCount = 0;
    qint64 stagedConflictCount = 0;
    qint64 skippedStaleCount = 0;
    qint64 skippedUnsupportedCount = 0;
    // The cursor at the end of the pass.
    qint64 lastAppliedCommitId = 0;

    bool operator==(const LocalSyncPullResult&) const = default;
};

} // namespace quillory
