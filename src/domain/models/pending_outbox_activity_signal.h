#pragma once

#include <QtGlobal>

#include <optional>

namespace quillory {

// What the outbox holds right now, as the automatic sync and the "Sync now" badge see it. Every
// field below the first two counts only rows that wait behind no other mutation.
struct PendingOutboxActivitySignal {
    // Rows in "queued", "retryScheduled", "processing" or "blocked".
    qint64 pendingOutboxCount = 0;
    std::optional<qint64> highestLocalEnqueueSeq;
    qint64 unblockedQueuedCount = 0;
    qint64 unblockedRetryScheduledCount = 0;
    qint64 unblockedRetryWithoutRetryAfterCount = 0;
    std::optional<qint64> earliestRetryAfterAt;
    qint64 unblockedProcessingCount = 0;
    std::optional<qint64> earliestProcessingUpdatedAt;

    bool operator==(const PendingOutboxActivitySignal&) const = default;
};

} // namespace quillory
