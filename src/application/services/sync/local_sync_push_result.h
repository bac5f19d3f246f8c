#pragma once

#include <QtGlobal>

namespace quillory {

// What one push pass did with the mutations it claimed.
struct LocalSyncPushResult {
    // Mutations claimed by the pass.
    qint64 readyCount = 0;
    // Mutations sent (claimed minus those failed before sending).
    qint64 sentCount = 0;
    // Accepted, plus mutations superseded by an accepted delete of their ancestor whose own result
    // was success.
    qint64 successCount = 0;
    // Stale results settled at once, plus superseded mutations whose own result was no success.
    qint64 autoHandledConflictCount = 0;
    // Mutations given a retry time.
    qint64 retryableFailureCount = 0;
    // Mutations failed, except the unsupported ones.
    qint64 permanentFailureCount = 0;
    // Mutations failed as "unsupported_operation" or "invalid_payload".
    qint64 unsupportedCount = 0;
    // Of the retryable failures, those whose retry time is at or before the pass's now: they are
    // ready again at once, so another pass would only send them again.
    qint64 dueRetryCount = 0;

    // Every claimed mutation came back as a retry that is already due: the passes of a run end.
    bool bookedOnlyDueRetries() const { return readyCount > 0 && dueRetryCount == readyCount; }

    LocalSyncPushResult& operator+=(const LocalSyncPushResult& other)
    {
        readyCount += other.readyCount;
        sentCount += other.sentCount;
        successCount += other.successCount;
        autoHandledConflictCount += other.autoHandledConflictCount;
        retryableFailureCount += other.retryableFailureCount;
        permanentFailureCount += other.permanentFailureCount;
        unsupportedCount += other.unsupportedCount;
        dueRetryCount += other.dueRetryCount;
        return *this;
    }

    bool operator==(const LocalSyncPushResult&) const = default;
};

} // namespace quillory
