#include "application/services/sync/attachment_cleanup_retry_delay.h"

namespace quillory {

qint64 AttachmentCleanupRetryDelay::afterFailedAttempts(qint64 failedAttempts)
{
    qint64 delay = firstDelayMs;
    for (qint64 attempt = 1; attempt < failedAttempts && delay < maximumDelayMs; ++attempt) {
        delay *= 2;
    }
    return qMin(delay, maximumDelayMs);
}

std::optional<qint64> AttachmentCleanupRetryDelay::nextAttemptAt(const AttachmentCleanupJob& job)
{
    // A job that came with failures but no attempt time (an imported library) is tried at once.
    if (job.attemptCount <= 0 || !job.lastAttemptAt) {
        return std::nullopt;
    }
    return *job.lastAttemptAt + afterFailedAttempts(job.attemptCount);
}

bool AttachmentCleanupRetryDelay::isDue(const AttachmentCleanupJob& job, qint64 nowMs)
{
    const std::optional<qint64> next = nextAttemptAt(job);
    return !next || *next <= nowMs;
}

} // namespace quillory
