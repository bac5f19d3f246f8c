/*
 * Mirrors the outbox's pending count into count_ through a watch and signals only when the number
 * differs.
 */
#include "application/workspace/sync/pending_sync_count.h"

#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "infrastructure/database/query_watch.h"
#include "infrastructure/repositories/sync/pending_mutation_repository.h"

#include <QPointer>

namespace quillory {

PendingSyncCount::PendingSyncCount(AppDatabase& database, const Clock& clock, QObject* parent)
    : QObject(parent)
    , outbox_(std::make_unique<PendingMutationRepository>(database, clock))
{
    // The QPointer turns null once this object is destroyed, so a count delivered late is dropped.
    const QPointer<PendingSyncCount> self(this);
    watch_ = outbox_->watchPendingOutboxMutationCount(
        [self](const qint64& count) {
            if (self && self->count_ != count) {
                // Stored before the signal, so a slot that calls count() reads the new number.
                self->count_ = count;
                emit self->changed();
            }
        },
        [](std::exception_ptr error) {
            AppLogger::instance().warning(QStringLiteral("pending sync count failed"), QStringLiteral("sync"),
                                          LogDetails::object(), exceptionText(error));
        });
}

PendingSyncCount::~PendingSyncCount() = default;

} // namespace quillory
