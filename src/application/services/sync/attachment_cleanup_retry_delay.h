#pragma once

#include "domain/records/attachment_cleanup_jobs_table.h"

#include <QtGlobal>

#include <optional>

namespace quillory {

// How long a stored file whose deletion failed waits before the next attempt. A file that cannot
// be deleted now (held open, no permission, refused by the storage layer) rarely can a moment
// later, so the wait starts at a minute and doubles after every failure, up to an hour; the
// cleanup runs in between pass over the job.
class AttachmentCleanupRetryDelay {
public:
    AttachmentCleanupRetryDelay() = delete;

    static constexpr qint64 firstDelayMs = 60'000;
    static constexpr qint64 maximumDelayMs = 3'600'000;

    // The wait after `failedAttempts` failures (1 or more).
    static qint64 afterFailedAttempts(qint64 failedAttempts);
    // When the job may be attempted again; none while it never failed (it may be attempted at once).
    static std::optional<qint64> nextAttemptAt(const AttachmentCleanupJob& job);
    static bool isDue(const AttachmentCleanupJob& job, qint64 nowMs);
};

} // namespace quillory
