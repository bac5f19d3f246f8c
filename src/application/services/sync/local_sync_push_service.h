#pragma once

#include "application/services/sync/acknowledged_delete_lifecycle_service.h"
#include "application/services/sync/local_sync_push_result.h"
#include "application/services/sync/sync_push_bookkeeping.h"
#include "application/services/sync/sync_push_stale_conflicts.h"
#include "core/utils/clock.h"
#include "infrastructure/network/sync/sync_push_mutation_request.h"
#include "infrastructure/network/sync/sync_push_mutation_result.h"
#include "infrastructure/repositories/sync/pending_mutation_repository.h"
#include "infrastructure/repositories/sync/sync_state_repository.h"

#include <QSet>
#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace quillory {

class AppDatabase;
class LocalDeletePurgeService;
class SyncPushTransport;
class WriteContext;

// Sends the outbox to the cloud service, one pass per call: it claims at most one batch of ready
// mutations, fails locally what can never be sent (without a request when nothing is left), sends
// the rest in one request under the library's sync generation, checks that the answer names every
// mutation exactly once, and books each result into the outbox and the entities' sync metadata.
//
// A pass writes no log lines. Protocol rejections (generation mismatch, legal acceptance, auth
// context, restore states, client update) put the claimed rows back to queued and are thrown on;
// any other failure of the request retries the whole batch in 30 s. A write refused as stale is
// settled from the server's version that came with the refusal (SyncPushStaleConflicts), or else
// failed and staged as a conflict for the user. The claim, the local failures
// and the bookings are one database job each; inside a job every booking is a transaction (a
// savepoint) of its own, so an error while booking keeps the bookings before it and leaves the
// rest to the lapse of their claim.
//
// Must outlive the tasks it hands out; use from the GUI thread.
class LocalSyncPushService {
public:
    static constexpr qint64 defaultRetryDelayMs = 30'000;
    static inline const QString unsupportedOperationCode = QStringLiteral("unsupported_operation");
    static inline const QString invalidPayloadCode = QStringLiteral("invalid_payload");
    static inline const QString transportExceptionCode = QStringLiteral("transport_exception");
    static inline const QString invalidTransportResponseCode = QStringLiteral("invalid_transport_response");
    static inline const QString invalidTransportResponseMessage =
        QStringLiteral("Transport response must contain exactly one result for every pushed mutation.");

    // `ids` gives the conflict copies a stale result makes their ids.
    LocalSyncPushService(AppDatabase& database, LocalDeletePurgeService& purge, SyncPushTransport& transport,
                         IdGenerator& ids, const Clock& clock);

    // `manual` makes every retry-scheduled mutation ready before its time (the first pass of "Sync
    // now"). `deviceDisplayName` names this device on the conflict copies a stale result makes.
    QCoro::Task<LocalSyncPushResult> pushReadyMutations(QString accountId, QString deviceId, QString deviceDisplayName,
                                                        bool manual);

private:
    struct Sendable {
        PendingMutation mutation;
        SyncPushMutationRequest request;
    };
    // The sent batch and its results in the same order, shared by every booking of the pass
    // instead of copied into each.
    struct Answered {
        std::vector<Sendable> batch;
        std::vector<SyncPushMutationResult> results;
    };
    // What the bookings of one pass share, in the order they run: the mutations an accepted
    // ancestor delete superseded, those booked ahead of the others, the tasks already copied aside.
    struct BookingPass {
        QSet<QString> superseded;
        QSet<QString> bookedFirst;
        QSet<QString> forkedTasks;
    };
    using Booking = std::function<void(WriteContext&, LocalSyncPushResult&, BookingPass&)>;

    // Runs the bookings in one job, stopping at the first that throws; what was booked before it
    // commits, then the error is rethrown.
    QCoro::Task<LocalSyncPushResult> book(std::vector<Booking> bookings);
    QCoro::Task<void> releaseClaims(std::vector<PendingMutation> claimed, std::exception_ptr rejection, qint64 now);
    QCoro::Task<LocalSyncPushResult> retryWholeBatch(std::vector<Sendable> batch, QString code, QString message,
                                                     qint64 retryAfterAt);
    std::vector<Booking> resultBookings(std::shared_ptr<const Answered> answered, qint64 now,
                                        const QString& deviceDisplayName) const;

    AppDatabase& database_;
    LocalDeletePurgeService& purge_;
    SyncPushTransport& transport_;
    const Clock& clock_;
    PendingMutationRepository outbox_;
    SyncStateRepository syncStates_;
    AcknowledgedDeleteLifecycleService lifecycle_;
    SyncPushBookkeeping bookkeeping_;
    SyncPushStaleConflicts staleConflicts_;
};

} // namespace quillory
