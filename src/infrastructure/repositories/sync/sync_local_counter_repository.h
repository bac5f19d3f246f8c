#pragma once

#include "core/utils/clock.h"

#include <QString>

namespace quillory {

class WriteContext;

// Named counters kept in the library database so that they survive restarts and roll back with
// the transaction that drew a value.
class SyncLocalCounterRepository {
public:
    // Issues the outbox's total push order (pending_mutations.local_enqueue_seq).
    static inline const QString pendingMutationsLocalEnqueueSeq = QStringLiteral("pending_mutations_local_enqueue_seq");

    explicit SyncLocalCounterRepository(const Clock& clock)
        : clock_(clock)
    {
    }

    // Creates the counter at 0 when missing, adds one and answers the new value (1 for the first
    // draw). Runs inside the caller's transaction, so a rollback gives the number back.
    qint64 drawNextValueInCurrentTransaction(WriteContext& context, const QString& counterName) const;

private:
    const Clock& clock_;
};

} // namespace quillory
