/*
 * Runs one push pass: it claims the ready rows of the outbox, builds a request from each, sends
 * them as one batch and writes down what became of every row. Rows that cannot be sent are failed
 * in a write of their own before the send. A batch the server rejects has its claims released and
 * the rejection rethrown, any other failed send or unusable answer gives the whole batch a retry
 * time, and a usable answer is booked row by row. Bookings are closures that are built first and
 * run later, in order, inside one database write. They share a BookingPass, through which accepted
 * deletes, booked first, tell the later bookings which rows are already dealt with.
 */
#include "application/services/sync/local_sync_push_service.h"

#include "application/services/sync/local_delete_purge_service.h"
#include "application/services/sync/sync_push_request_builder.h"
#include "core/utils/error_text_form.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/network/sync/sync_auth_context_mismatch_exception.h"
#include "infrastructure/network/sync/sync_client_update_required_exception.h"
#include "infrastructure/network/sync/sync_generation_mismatch_exception.h"
#include "infrastructure/network/sync/sync_legal_acceptance_required_exception.h"
#include "infrastructure/network/sync/sync_push_transport.h"
#include "infrastructure/network/sync/sync_restore_baseline_incomplete_exception.h"
#include "infrastructure/network/sync/sync_restore_in_progress_exception.h"
#include "infrastructure/repositories/sync/local_sync_mutation_recorder.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace quillory {
namespace {

using Status = SyncPushMutationResultStatus;

// Asked before a request is built: a mutation with an operation outside these four is failed for
// good and never reaches the batch.
bool isSupported(PendingMutationOperation operation)
{
    return operation == PendingMutationOperation::create || operation == PendingMutationOperation::update ||
           operation == PendingMutationOperation::deleteEntity ||
           operation == PendingMutationOperation::setDirectConversationStatus;
}

// Picks the deletes that can take other mutations of the same batch with them; resultBookings
// books these ahead of everything else once the server has accepted them.
bool isHierarchyDelete(const SyncPushMutationRequest& request)
{
    return request.operation == PendingMutationOperation::deleteEntity &&
           (request.entityType == SyncEntityType::project || request.entityType == SyncEntityType::conversation ||
            request.entityType == SyncEntityType::dialog);
}

// Sort key that puts ancestors before descendants. Accepted deletes of a dialog, a project and a
// conversation get 2, 0 and 1 and are booked as project, conversation, dialog. The default serves
// dialogs, since callers pass only types that isHierarchyDelete let through.
int hierarchyRank(SyncEntityType entityType)
{
    switch (entityType) {
    case SyncEntityType::project:
        return 0;
    case SyncEntityType::conversation:
        return 1;
    default:
        return 2;
    }
}

// The type is part of the key so that two entities of different types with the same id are not
// taken for one another in the lineage lookup.
QString referenceKey(SyncEntityType entityType, const QString& entityId)
{
    return enumName(entityType) + QLatin1Char(':') + entityId;
}

// The code and message a rejected batch is put back to the queue with: the server's own, else the
// rejection's default.
std::pair<QString, QString> rejectionBooking(const std::exception_ptr& rejection)
{
    // This code stands for any rejection that none of the typed handlers below recognises.
    QString code = QStringLiteral("sync_generation_mismatch");
    QString message = errorTextForm(rejection);
    // Rethrowing is how the type behind an exception_ptr is found out; the empty catch-all keeps
    // an unrecognised one from leaving the function.
    try {
        std::rethrow_exception(rejection);
    } catch (const SyncLegalAcceptanceRequiredException&) {
        code = QStringLiteral("legal_acceptance_required");
        message = QStringLiteral("Legal acceptance is required before sync can continue.");
    } catch (const SyncAuthContextMismatchException&) {
        code = QStringLiteral("auth_context_mismatch");
    } catch (const SyncRestoreBaselineIncompleteException&) {
        code = QStringLiteral("restore_baseline_incomplete");
    } catch (const SyncClientUpdateRequiredException&) {
        code = QStringLiteral("client_update_required");
    } catch (const SyncRestoreInProgressException&) {
        code = QStringLiteral("restore_in_progress");
    } catch (...) {
    }
    // A second look at the same exception, now for what the server said. Code and message are
    // replaced independently: a rejection with a code but no message keeps its own code and takes
    // the message chosen above.
    try {
        std::rethrow_exception(rejection);
    } catch (const SyncProtocolError& failure) {
        return {failure.code().value_or(code), failure.serverMessage().value_or(message)};
    } catch (...) {
    }
    return {code, message};
}

// Decides between the two ways a failed send is handled: a protocol error releases the claims and
// reaches the caller, anything else is booked as a retry.
bool isProtocolRejection(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SyncProtocolError&) {
        return true;
    } catch (...) {
        return false;
    }
}

// The answer names every request exactly once (in any order): the results by mutation id, or none.
std::optional<QHash<QString, SyncPushMutationResult>> resultsById(const QStringList& requestIdList,
                                                                  const std::vector<SyncPushMutationResult>& results)
{
    // Equal counts, together with the check below that each result id is known and not yet seen,
    // prove that no request is left without a result. For requests a and b, the answer a, a passes
    // here and fails at the second a.
    if (results.size() != static_cast<std::size_t>(requestIdList.size())) {
        return std::nullopt;
    }
    QSet<QString> requestIds;
    for (const QString& id : requestIdList) {
        requestIds.insert(id);
    }
    // A repeated id among the requests makes the set smaller than the list. A result could then
    // not be tied to one mutation, so the answer counts as unusable.
    if (requestIds.size() != requestIdList.size()) {
        return std::nullopt;
    }
    QHash<QString, SyncPushMutationResult> byId;
    for (const SyncPushMutationResult& result : results) {
        if (!requestIds.contains(result.clientMutationId) || byId.contains(result.clientMutationId)) {
            return std::nullopt;
        }
        byId.insert(result.clientMutationId, result);
    }
    return byId;
}

} // namespace

// The stale conflict handling is built on the bookkeeping, and that on the lifecycle. C++
// initialises members in the order the class declares them, whatever the order here, so the
// declarations have to keep these dependencies first.
LocalSyncPushService::LocalSyncPushService(AppDatabase& database, LocalDeletePurgeService& purge,
                                           SyncPushTransport& transport, IdGenerator& ids, const Clock& clock)
    : database_(database)
    , purge_(purge)
    , transport_(transport)
    , clock_(clock)
    , outbox_(database, clock)
    , syncStates_(database, clock)
    , lifecycle_(database, clock, purge)
    , bookkeeping_(database, clock, lifecycle_)
    , staleConflicts_(database, ids, clock, purge, bookkeeping_)
{
}

// The strings are taken by value because the coroutine suspends several times, and a reference
// could outlive its argument. Returns zero counts when nothing was claimed. When it throws, the
// counts are lost to the caller, but bookings already committed stay.
QCoro::Task<LocalSyncPushResult> LocalSyncPushService::pushReadyMutations(QString accountId, QString deviceId,
                                                                          QString deviceDisplayName, bool manual)
{
    // Comes before the claim, so a failure here ends the pass with no row claimed.
    QCoro::Task<void> cleanup = purge_.cleanupPendingAttachmentFiles();
    co_await std::move(cleanup);

    // One now for the claim, its lease bound, the default retry time and any release of claims.
    const qint64 now = clock_.nowMs();
    QCoro::Task<std::vector<PendingMutation>> claim =
        outbox_.claimReadyForProcessing(now, manual, now - PendingMutationRepository::processingLeaseMs);
    const std::vector<PendingMutation> claimed = co_await std::move(claim);
    if (claimed.empty()) {
        co_return LocalSyncPushResult{};
    }

    // The loop below sorts the claimed rows into these two: batch for those that are sent,
    // localFailures for those failed without asking the server.
    std::vector<Sendable> batch;
    std::vector<Booking> localFailures;
    for (const PendingMutation& mutation : claimed) {
        // A row that names no account is booked under the account of this pass.
        const QString bookingAccount = mutation.accountId.value_or(accountId);
        const auto fail = [&](QString code, QString message, bool unsupported) {
            // Everything is captured by value because the closure runs later, in book(), when this
            // turn of the loop and its locals are gone.
            localFailures.push_back([this, mutation, bookingAccount, code, message,
                                     unsupported](WriteContext& context, LocalSyncPushResult& counts, BookingPass&) {
                bookkeeping_.markPermanentFailure(context, mutation, bookingAccount, code, message);
                ++(unsupported ? counts.unsupportedCount : counts.permanentFailureCount);
            });
        };
        if (!isSupported(mutation.operation)) {
            fail(unsupportedOperationCode,
                 QStringLiteral("Operation ") + enumName(mutation.operation) +
                     QStringLiteral(" is not supported by the v1 push layer."),
                 true);
            continue;
        }
        // A mutation whose operation needs the row version it was based on cannot be sent without
        // one. It is counted as a permanent failure, not as unsupported.
        if (requiresBaseRowVersion(mutation.operation) && !mutation.baseRowVersion) {
            fail(LocalSyncMutationRecorder::missingBaseRowVersionCode,
                 LocalSyncMutationRecorder::missingBaseRowVersionMessage, false);
            continue;
        }
        // A payload that cannot be turned into a request fails its own mutation only; the others
        // still go out.
        try {
            batch.push_back({mutation, SyncPushRequestBuilder::build(mutation, accountId, deviceId)});
        } catch (const FormatError& error) {
            fail(invalidPayloadCode, error.message(), true);
        }
    }

    LocalSyncPushResult result;
    // Booked in a separate write before the send, so these failures stand even if the batch is
    // then rejected.
    if (!localFailures.empty()) {
        QCoro::Task<LocalSyncPushResult> booking = book(std::move(localFailures));
        result = co_await std::move(booking);
    }
    // Set after the booking because the assignment above replaces the whole result. With five rows
    // claimed and two failed locally, readyCount is 5 and sentCount becomes 3.
    result.readyCount = static_cast<qint64>(claimed.size());
    if (batch.empty()) {
        co_return result;
    }

    // The requests go to the transport; the batch keeps its own copy for the bookings.
    std::vector<SyncPushMutationRequest> requests;
    // Keeps the ids in batch order, which is later used to bring the answers back into that order.
    QStringList requestIds;
    requests.reserve(batch.size());
    requestIds.reserve(static_cast<qsizetype>(batch.size()));
    for (const Sendable& sendable : batch) {
        requests.push_back(sendable.request);
        requestIds.push_back(sendable.request.clientMutationId);
    }
    // Reads batch by reference, so it may be called only before batch is moved into the bookings
    // further down.
    const auto batchRows = [&batch] {
        std::vector<PendingMutation> rows;
        rows.reserve(batch.size());
        for (const Sendable& sendable : batch) {
            rows.push_back(sendable.mutation);
        }
        return rows;
    };

    // Without a stored generation nothing may be sent. A value of blanks counts as none, because
    // it is trimmed first. The claims are released before the throw so that the rows do not stay
    // claimed by a pass that has ended.
    QCoro::Task<std::optional<SyncState>> readState = syncStates_.getByAccountId(accountId);
    const std::optional<SyncState> state = co_await std::move(readState);
    const QString generationId = state && state->syncGenerationId ? state->syncGenerationId->trimmed() : QString();
    if (generationId.isEmpty()) {
        const std::exception_ptr missing = std::make_exception_ptr(
            SyncGenerationMismatchException(QString(), QStringLiteral("sync_generation_required"), std::nullopt, {}));
        QCoro::Task<void> release = releaseClaims(batchRows(), missing, now);
        co_await std::move(release);
        std::rethrow_exception(missing);
    }

    const qint64 defaultRetryAt = now + defaultRetryDelayMs;
    result.sentCount = static_cast<qint64>(batch.size());
    std::vector<SyncPushMutationResult> results;
    std::exception_ptr sendError;
    // The exception is kept and dealt with after the block, because C++ does not allow co_await
    // inside a catch handler and both ways of dealing with it await a database write.
    try {
        QCoro::Task<std::vector<SyncPushMutationResult>> send =
            transport_.pushMutationsForGeneration(std::move(requests), generationId);
        results = co_await std::move(send);
    } catch (...) {
        sendError = std::current_exception();
    }
    // The refusal concerns the batch as a whole, so no single mutation is marked as failed: all go
    // back to the queue with the rejection's code and message, and the caller gets the exception
    // itself.
    if (sendError && isProtocolRejection(sendError)) {
        QCoro::Task<void> release = releaseClaims(batchRows(), sendError, now);
        co_await std::move(release);
        std::rethrow_exception(sendError);
    }

    QString retryCode;
    QString retryMessage;
    std::optional<QHash<QString, SyncPushMutationResult>> answered;
    // After such a failure it is unknown whether the server received the batch, so the mutations
    // are retried rather than failed.
    if (sendError) {
        retryCode = transportExceptionCode;
        retryMessage = errorTextForm(sendError);
    } else {
        // An answer that does not fit the requests is not used in part: one missing or foreign id
        // sends the whole batch to retry, even if the other results look right.
        answered = resultsById(requestIds, results);
        if (!answered) {
            retryCode = invalidTransportResponseCode;
            retryMessage = invalidTransportResponseMessage;
        }
    }
    if (!answered) {
        QCoro::Task<LocalSyncPushResult> retry = retryWholeBatch(batch, retryCode, retryMessage, defaultRetryAt);
        const LocalSyncPushResult retried = co_await std::move(retry);
        // Only this count is copied, the one retryWholeBatch fills, so that readyCount, sentCount
        // and the local failures already in result are kept.
        result.retryableFailureCount = retried.retryableFailureCount;
        co_return result;
    }

    // From here on ordered[i] is the answer to batch[i], which resultBookings relies on. The
    // lookup finds every id because resultsById has checked them all.
    std::vector<SyncPushMutationResult> ordered;
    ordered.reserve(batch.size());
    for (const QString& id : requestIds) {
        ordered.push_back(answered->value(id));
    }
    // Has to be worked out before ordered is moved away below.
    const bool anyStale = std::any_of(ordered.begin(), ordered.end(), [](const SyncPushMutationResult& answer) {
        return answer.status == Status::permanentFailure &&
               answer.errorCode == SyncPushBookkeeping::staleRowVersionCode;
    });
    LocalSyncPushResult booked;
    std::exception_ptr bookingError;
    // A failure is held back so that the file cleanup below still runs: book() keeps the bookings
    // made before the failing one, and a settled stale write may be among them.
    try {
        // Batch and answers move into one shared constant object that every closure keeps alive;
        // neither local may be read after this.
        QCoro::Task<LocalSyncPushResult> booking = book(resultBookings(
            std::make_shared<const Answered>(Answered{std::move(batch), std::move(ordered)}), now, deviceDisplayName));
        booked = co_await std::move(booking);
    } catch (...) {
        bookingError = std::current_exception();
    }
    if (anyStale) {
        // Settling a stale write may have purged attachments (a remote delete taken over); their
        // files go once the rows are gone for good.
        QCoro::Task<void> cleanupFiles = purge_.cleanupAttachmentFiles();
        co_await std::move(cleanupFiles);
    }
    if (bookingError) {
        std::rethrow_exception(bookingError);
    }
    // Local failures can have filled only the last two counts, so those are added to and the
    // others assigned. One mutation failed locally and two failed by the server give a
    // permanentFailureCount of 3.
    result.successCount = booked.successCount;
    result.autoHandledConflictCount = booked.autoHandledConflictCount;
    result.retryableFailureCount = booked.retryableFailureCount;
    result.dueRetryCount = booked.dueRetryCount;
    result.permanentFailureCount += booked.permanentFailureCount;
    result.unsupportedCount += booked.unsupportedCount;
    co_return result;
}

// Only builds the closures; nothing is written until book() runs them, and their order matters.
// Accepted hierarchy deletes come first, then one booking for every mutation of the batch, those
// deletes included, which return at once the second time. A batch of three with one accepted
// project delete gives four bookings.
std::vector<LocalSyncPushService::Booking>
LocalSyncPushService::resultBookings(std::shared_ptr<const Answered> answered, qint64 now,
                                     const QString& deviceDisplayName) const
{
    const std::vector<Sendable>& batch = answered->batch;
    const std::vector<SyncPushMutationResult>& results = answered->results;
    std::vector<Booking> bookings;
    bookings.reserve(batch.size());

    // Accepted deletes of projects, tasks and prompts first, ancestors before descendants: their
    // acknowledgement discards the work of the whole subtree, other mutations of this batch included.
    std::vector<std::size_t> hierarchyDeletes;
    // A delete the server did not accept is left out: it discards nothing, so it must not
    // supersede other mutations.
    for (std::size_t index = 0; index < batch.size(); ++index) {
        if (results[index].status == Status::success && isHierarchyDelete(batch[index].request)) {
            hierarchyDeletes.push_back(index);
        }
    }
    // With a project and a conversation inside it both deleted, the project's booking marks the
    // conversation's delete as superseded, and that delete's own booking in this round then
    // returns early. The stable sort keeps batch order among deletes of one type.
    std::stable_sort(hierarchyDeletes.begin(), hierarchyDeletes.end(), [&batch](std::size_t left, std::size_t right) {
        return hierarchyRank(batch[left].request.entityType) < hierarchyRank(batch[right].request.entityType);
    });
    for (const std::size_t index : hierarchyDeletes) {
        bookings.push_back([this, answered, index](WriteContext& context, LocalSyncPushResult& counts,
                                                   BookingPass& pass) {
            const std::vector<Sendable>& sent = answered->batch;
            const Sendable& sendable = sent[index];
            const SyncPushMutationResult& result = answered->results[index];
            const QString& id = sendable.mutation.clientMutationId;
            if (pass.superseded.contains(id)) {
                return;
            }
            QSet<QString> lineage;
            // Read before markSuccess below, because that acknowledgement discards the subtree
            // that the other mutations are matched against.
            for (const SyncEntityReference& entity : lifecycle_.currentLineageInCurrentTransaction(
                     context.connection(), sendable.request.entityId, sendable.request.entityType)) {
                lineage.insert(referenceKey(entity.entityType, entity.entityId));
            }
            // The delete leaves itself out, since it is acknowledged right below; marked as
            // superseded, it would be counted again in the second round.
            for (const Sendable& other : sent) {
                if (other.mutation.clientMutationId != id &&
                    lineage.contains(referenceKey(other.request.entityType, other.request.entityId))) {
                    pass.superseded.insert(other.mutation.clientMutationId);
                }
            }
            bookkeeping_.markSuccess(context, sendable.mutation, sendable.request.accountId, result.resolvedRowVersion);
            // Makes the second round skip this mutation, which would otherwise be acknowledged and
            // counted twice.
            pass.bookedFirst.insert(id);
            ++counts.successCount;
        });
    }

    // The second round, in batch order. Whichever branch a mutation takes, it adds to one outcome
    // count; a retry that is already due is counted in dueRetryCount besides.
    for (std::size_t index = 0; index < batch.size(); ++index) {
        bookings.push_back([this, answered, index, now,
                            deviceDisplayName](WriteContext& context, LocalSyncPushResult& counts, BookingPass& pass) {
            const Sendable& sendable = answered->batch[index];
            const SyncPushMutationResult& result = answered->results[index];
            const QString& id = sendable.mutation.clientMutationId;
            const QString& account = sendable.request.accountId;
            if (pass.bookedFirst.contains(id)) {
                return;
            }
            // Asked before the status is looked at, because even a retryable or failed result has
            // no row left to book. An update refused by the server under an accepted project
            // delete counts as a conflict handled automatically, not as a failure.
            if (pass.superseded.contains(id)) {
                // Its row went with the acknowledged delete of an ancestor.
                ++(result.status == Status::success ? counts.successCount : counts.autoHandledConflictCount);
                return;
            }
            switch (result.status) {
            case Status::success:
                bookkeeping_.markSuccess(context, sendable.mutation, account, result.resolvedRowVersion);
                ++counts.successCount;
                return;
            case Status::retryableFailure: {
                // The server's retry time is kept as given, even one already past.
                const qint64 retryAt = result.retryAfterAt.value_or(now + defaultRetryDelayMs);
                bookkeeping_.scheduleRetry(context, sendable.mutation, account, result.errorCode, result.errorMessage,
                                           retryAt);
                ++counts.retryableFailureCount;
                // With now at 1000, a retry time of 1000 counts as due and 1001 does not.
                if (retryAt <= now) {
                    ++counts.dueRetryCount;
                }
                return;
            }
            case Status::permanentFailure:
                if (result.errorCode == SyncPushBookkeeping::staleRowVersionCode) {
                    // True means the conflict is settled and nothing is left to book. Otherwise it
                    // is staged and counted as a permanent failure. forkedTasks belongs to the
                    // pass, so all stale writes of the batch share it.
                    if (staleConflicts_.settleInCurrentTransaction(context, sendable.mutation, sendable.request, result,
                                                                   deviceDisplayName, pass.forkedTasks)) {
                        ++counts.autoHandledConflictCount;
                        return;
                    }
                    bookkeeping_.stageStaleWriteConflict(context, sendable.mutation, sendable.request, result);
                } else {
                    bookkeeping_.markPermanentFailure(context, sendable.mutation, account, result.errorCode,
                                                      result.errorMessage);
                }
                ++counts.permanentFailureCount;
                return;
            }
        });
    }
    return bookings;
}

// Runs the bookings in order within one database write and returns their counts. If one fails,
// those before it are kept, those after it are not made, and its exception is thrown once the
// write has ended.
QCoro::Task<LocalSyncPushResult> LocalSyncPushService::book(std::vector<Booking> bookings)
{
    // Carries the failure out as a value, so that the write job can end normally with the earlier
    // bookings in place.
    struct Outcome {
        LocalSyncPushResult counts;
        std::exception_ptr error;
    };
    QCoro::Task<Outcome> job = database_.write<Outcome>([bookings = std::move(bookings)](WriteContext& context) {
        // One savepoint for the whole batch rather than one per booking: a savepoint journals every
        // page it changes, and once a large one has moved the connection's savepoint journal to a
        // file, it stays there, so a savepoint per booking wrote each page of a hundred bookings to
        // the disk a second time. A booking that fails takes the batch's savepoint down with it, and
        // the bookings before it are then made again, in the same order and on the same rows, so
        // they commit as if each had been a transaction of its own.
        Outcome outcome;
        // Lives outside the transaction, so after a rollback it still tells which booking failed.
        // If the third of five throws, it is 2: the first two are made again and the last two are
        // not tried.
        std::size_t booked = 0;
        try {
            context.connection().inTransaction([&] {
                BookingPass pass;
                for (; booked < bookings.size(); ++booked) {
                    bookings[booked](context, outcome.counts, pass);
                }
            });
            return outcome;
        } catch (...) {
            outcome.error = std::current_exception();
        }
        // Counts and pass start afresh because the undone attempt had filled both: kept, the
        // counts would double and the marks would speak of writes that were rolled back. Bookings
        // can therefore run twice and must hold no changing state of their own.
        outcome.counts = {};
        BookingPass pass;
        for (std::size_t index = 0; index < booked; ++index) {
            bookings[index](context, outcome.counts, pass);
        }
        return outcome;
    });
    const Outcome outcome = co_await std::move(job);
    if (outcome.error) {
        std::rethrow_exception(outcome.error);
    }
    co_return outcome.counts;
}

// Puts every claimed row back with the same code and message. Both are worked out before the job
// starts, so the write gets plain strings and not the exception.
QCoro::Task<void> LocalSyncPushService::releaseClaims(std::vector<PendingMutation> claimed,
                                                      std::exception_ptr rejection, qint64 now)
{
    const std::pair<QString, QString> booking = rejectionBooking(rejection);
    QCoro::Task<void> job =
        database_.write<void>([this, claimed = std::move(claimed), booking, now](WriteContext& context) {
            bookkeeping_.releaseClaims(context, claimed, booking.first, booking.second, now);
        });
    co_await std::move(job);
}

// Gives all mutations of the batch the same code, message and retry time. It goes through book(),
// so a failing booking leaves the retries before it in place. Retries are counted here without
// checking whether they are already due.
QCoro::Task<LocalSyncPushResult> LocalSyncPushService::retryWholeBatch(std::vector<Sendable> batch, QString code,
                                                                       QString message, qint64 retryAfterAt)
{
    std::vector<Booking> retries;
    for (const Sendable& sendable : batch) {
        // Each closure owns a copy of its mutation and request, so it does not depend on batch or
        // the loop variable when it runs.
        retries.push_back([this, sendable, code, message, retryAfterAt](WriteContext& context,
                                                                        LocalSyncPushResult& counts, BookingPass&) {
            bookkeeping_.scheduleRetry(context, sendable.mutation, sendable.request.accountId, code, message,
                                       retryAfterAt);
            ++counts.retryableFailureCount;
        });
    }
    QCoro::Task<LocalSyncPushResult> booking = book(std::move(retries));
    co_return co_await std::move(booking);
}

} // namespace quillory
