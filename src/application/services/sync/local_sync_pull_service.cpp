/*
 * Pulls the account's change feed page by page into the local database. pullChanges asks for the
 * changes after its cursor, checks the page before writing anything from it, and lets applyPage
 * queue the changes in runs whose transactions also move the stored cursor. The in-memory cursor
 * follows only after a whole page has been applied, and the success of the pass is recorded in one
 * last write. A failure therefore leaves the changes before it in place together with a cursor
 * that matches them, and the next pass resumes from there.
 */
#include "application/services/sync/local_sync_pull_service.h"

#include "application/services/sync/local_delete_purge_service.h"
#include "application/services/sync/sync_newest_commit_source.h"
#include "application/services/sync/sync_pull_delete_safeguard.h"
#include "application/services/sync/sync_pull_protocol_exception.h"
#include "application/services/sync/sync_pull_timeout_exception.h"
#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/network/sync/sync_generation_mismatch_exception.h"
#include "infrastructure/network/sync/sync_pull_transport.h"

#include <algorithm>
#include <deque>
#include <iterator>

namespace quillory {
namespace {

// A steady clock keeps the time budget and the announcement pace independent of changes to the
// system time.
std::chrono::microseconds steadyNow()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

// What names a change in the log, kept apart from the change, which goes to the applier.
struct ChangeIdentity {
    qint64 commitId = 0;
    QString rawEntityType;
    QString entityId;
};

// Logs only what identifies the change and the error's text, not the change's content.
void logFailedChange(const ChangeIdentity& change, std::exception_ptr error)
{
    LogDetails details = LogDetails::object();
    details["commitId"] = change.commitId;
    details["entityType"] = change.rawEntityType.toStdString();
    details["entityId"] = change.entityId.toStdString();
    AppLogger::instance().error(QStringLiteral("sync pull could not apply change"), QStringLiteral("sync"), details,
                                exceptionText(error));
}

} // namespace

// An empty monotonic function falls back to steadyNow, so the pass can call it without testing it.
LocalSyncPullService::LocalSyncPullService(AppDatabase& database, SyncPullTransport& transport,
                                           LocalDeletePurgeService& purge, IdGenerator& ids, const Clock& clock,
                                           MonotonicClock monotonic, Safeguards safeguards)
    : database_(database)
    , transport_(transport)
    , purge_(purge)
    , clock_(clock)
    , monotonic_(monotonic ? std::move(monotonic) : MonotonicClock(steadyNow))
    , safeguards_(safeguards)
    , syncState_(database, clock)
    , applier_(database, ids, clock, purge)
{
}

QCoro::Task<LocalSyncPullResult> LocalSyncPullService::pullChanges(QString accountId, qint64 pageLimit,
                                                                   QString deviceId, QString deviceDisplayName)
{
    QCoro::Task<void> cleanup = purge_.cleanupPendingAttachmentFiles();
    co_await std::move(cleanup);
    // Taken after the attachment clean-up, whose duration therefore does not count against the
    // first page's budget.
    std::chrono::microseconds started = monotonic_();

    QCoro::Task<std::optional<SyncState>> readState = syncState_.getByAccountId(accountId);
    const std::optional<SyncState> state = co_await std::move(readState);
    // A missing row, a missing generation and a blank one are all refused as a generation
    // mismatch, before any request is sent.
    if (!state || !state->syncGenerationId || state->syncGenerationId->trimmed().isEmpty()) {
        throw SyncGenerationMismatchException(QString(), QStringLiteral("sync_generation_required"), std::nullopt, {});
    }
    const QString generationId = *state->syncGenerationId;

    // One safeguard object serves all pages of the pass; without a safety backup service there is
    // none and pages are applied directly.
    std::optional<SyncPullDeleteSafeguard> deletes;
    if (safeguards_.safetyBackups != nullptr) {
        deletes.emplace(database_, *safeguards_.safetyBackups, safeguards_.safetyBackupNotices);
    }
    LocalSyncPullResult result;
    // An account without a stored cursor starts from 0.
    qint64 cursor = state->lastAppliedCommitId.value_or(0);
    // Each change is a transaction of its own; the lists on screen follow the pass at most once per
    // announcement pace, less often when following costs the worker more (after the page that ends
    // it), and once at its end, however it ends, so a long pull leaves the database worker to its
    // writes instead of to the watches re-running.
    DatabaseConnection& connection = database_.connection();
    std::unique_ptr<DatabaseConnection::AnnouncementHold> announcements = connection.holdAnnouncements();
    std::chrono::microseconds lastAnnounced = monotonic_();
    std::chrono::microseconds followedAtAnnouncement = connection.followUpTime();
    bool morePages = true;
    while (morePages) {
        // Tested between pages only; a request already under way is not interrupted by it.
        if (monotonic_() - started >= passBudget) {
            throw SyncPullTimeoutException(passBudget);
        }
        QCoro::Task<SyncPullResponse> request =
            transport_.pullChanges({.afterCommitId = cursor, .limit = pageLimit, .syncGenerationId = generationId});
        SyncPullResponse page = co_await std::move(request);
        // All three checks come before the first write of this page: its shape, then its reach
        // against the newest commit, then the delete safeguard. A page refused by one of them
        // leaves the stored cursor where it was.
        validatePage(page, cursor);
        QCoro::Task<> withinNewest = requireWithinNewestCommit(page, generationId);
        co_await std::move(withinNewest);
        if (deletes) {
            QCoro::Task<> guard = deletes->beforeApplying(page);
            co_await std::move(guard);
        }
        morePages = page.hasMore;

        const qint64 watermark = page.nextCommitId;
        // Stores how far the page reaches while the applied position stays put. With a cursor of
        // 40 and changes 41 to 45 this writes 45 and 40; the changes then write 45 with 41, 42 and
        // so on.
        QCoro::Task<void> writeWatermark = syncState_.updateCursor(accountId, watermark, cursor);
        co_await std::move(writeWatermark);
        const bool emptyPage = page.changes.empty();
        // Read before the changes are moved into applyPage, after which the vector must not be
        // relied on.
        const qint64 lastCommitId = emptyPage ? cursor : page.changes.back().commitId;
        QCoro::Task<> apply =
            applyPage(result, std::move(page.changes), accountId, watermark, deviceId, deviceDisplayName);
        co_await std::move(apply);
        ++result.requestCount;
        ++result.pageCount;
        // An empty page is still counted as a request, then ends the pass with the cursor
        // unchanged; validatePage has made sure that it asked for no further move.
        if (emptyPage) {
            break;
        }
        // By now the watches have run for the last announcement: they ran behind the writes of the
        // page before, whose completions waited for them.
        const std::chrono::microseconds following = connection.followUpTime() - followedAtAnnouncement;
        // The wait between announcements grows with the time spent following the last one, but is
        // kept between the pace as lower and the lag as upper bound.
        if (monotonic_() - lastAnnounced >= std::clamp(following * followingShare, announcementPace, announcementLag)) {
            // Every write of the pass so far has completed: the next ones come under the new hold.
            announcements.reset();
            // The old hold has to be gone first. A plain assignment would take the new hold before
            // dropping the old one and leave no gap between them.
            announcements = connection.holdAnnouncements();
            lastAnnounced = monotonic_();
            followedAtAnnouncement = connection.followUpTime();
        }
        // A pass is never stopped while the feed keeps bringing changes: the budget is per page.
        started = monotonic_();
        cursor = lastCommitId;
    }

    const qint64 pulledAt = clock_.nowMs();
    const bool wasPending = state->bootstrapState == SyncBootstrapState::initialSyncPending;
    // Cursor, pull time and the step from initialSyncPending to ready share one write, so a
    // library is not marked ready without its successful pull being recorded.
    QCoro::Task<void> recordSuccess =
        database_.write<void>([this, accountId, cursor, pulledAt, wasPending](WriteContext& context) {
            syncState_.updatePullSuccess(context, accountId, cursor, pulledAt);
            if (wasPending) {
                syncState_.updateBootstrapState(context, accountId, SyncBootstrapState::ready);
            }
        });
    co_await std::move(recordSuccess);
    // Released once the success is written. If the pass throws instead, the unique_ptr releases
    // the hold as the coroutine unwinds.
    announcements.reset();
    result.lastAppliedCommitId = cursor;
    co_return result;
}

// Cuts the page into runs and keeps several queued, so the next run is waiting when one ends. Runs
// are awaited in the order of the feed. If changesPerRun were 10, a page of 25 would form runs
// starting at 0, 10 and 20.
QCoro::Task<> LocalSyncPullService::applyPage(LocalSyncPullResult& result, std::vector<SyncPullChange> changes,
                                              QString accountId, qint64 watermark, QString deviceId,
                                              QString deviceDisplayName)
{
    // Collected up front because the changes are moved into the runs, yet a failure has to be
    // logged by name later.
    std::vector<ChangeIdentity> identities;
    identities.reserve(changes.size());
    for (const SyncPullChange& change : changes) {
        identities.push_back({change.commitId, change.rawEntityType, change.entityId});
    }
    // Runs in the transaction of the change it belongs to, so a change and the cursor that covers
    // it are stored together or not at all.
    const CanonicalSyncSnapshotApplier::AlsoInTransaction writeCursor =
        [this, accountId, watermark](WriteContext& context, const SyncPullChange& change) {
            syncState_.updateCursor(context, accountId, watermark, change.commitId);
        };
    // Once a change fails, the run queued behind it writes nothing.
    auto chain = std::make_shared<DatabaseConnection::WriteRunChain>();
    struct Run {
        std::size_t first = 0;
        QCoro::Task<WriteRunOutcome<SyncPullApplyDisposition>> outcome;
    };
    std::deque<Run> running;
    std::size_t queued = 0;
    std::exception_ptr failure;
    std::size_t failedAt = 0;
    // After a failure nothing more is queued, but the loop goes on until the runs already in
    // flight have been awaited; only then is the error rethrown.
    while (!running.empty() || (!failure && queued < changes.size())) {
        while (!failure && running.size() < runsInFlight && queued < changes.size()) {
            const std::size_t end = std::min(changes.size(), queued + changesPerRun);
            // Handed over rather than copied: each snapshot is a document of its own.
            std::vector<SyncPullChange> run(std::make_move_iterator(changes.begin() + std::ptrdiff_t(queued)),
                                            std::make_move_iterator(changes.begin() + std::ptrdiff_t(end)));
            running.push_back({queued, applier_.applyRun(accountId, std::move(run), deviceId, deviceDisplayName,
                                                         writeCursor, chain)});
            queued = end;
        }
        Run next = std::move(running.front());
        running.pop_front();
        WriteRunOutcome<SyncPullApplyDisposition> outcome;
        try {
            QCoro::Task<WriteRunOutcome<SyncPullApplyDisposition>> waiting = std::move(next.outcome);
            outcome = co_await std::move(waiting);
        } catch (...) {
            // The run could not be served (a closed connection) or its clean-up failed: the run
            // behind it writes nothing more, and the pass ends once it has.
            chain->broken = true;
            outcome.failure = std::current_exception();
        }
        // Only the first failure is kept. Later runs are awaited for their end, and their outcome
        // is ignored.
        if (failure) {
            continue;
        }
        for (const SyncPullApplyDisposition disposition : outcome.values) {
            ++result.changeCount;
            count(result, disposition);
        }
        if (outcome.failure) {
            failure = outcome.failure;
            // The values cover the changes that went through before the failure, so their number
            // points at the one that failed: a run starting at 10 with 3 values gives index 13. If
            // the await itself threw there are no values, and the run's first change is named.
            failedAt = next.first + outcome.values.size();
        }
    }
    if (failure) {
        logFailedChange(identities[failedAt], failure);
        std::rethrow_exception(failure);
    }
}

// Requires commit ids that strictly rise from the cursor, gaps allowed, and a nextCommitId equal
// to the last of them. After cursor 40, changes 41 and 43 with 43 as next pass; 41 twice, or 44 as
// next, throws.
void LocalSyncPullService::validatePage(const SyncPullResponse& page, qint64 cursor)
{
    if (page.changes.empty()) {
        // An empty page that promises more would make the loop ask for the same position again.
        if (page.hasMore) {
            throw SyncPullProtocolException(QStringLiteral("hasMore cannot be true when no changes were returned"));
        }
        if (page.nextCommitId != cursor) {
            throw SyncPullProtocolException(
                QStringLiteral("empty page nextCommitId %1 does not match requested cursor %2")
                    .arg(page.nextCommitId)
                    .arg(cursor));
        }
        return;
    }
    // Starting from the cursor makes the first change prove its advance as well.
    qint64 previous = cursor;
    for (const SyncPullChange& change : page.changes) {
        if (change.commitId <= previous) {
            throw SyncPullProtocolException(
                QStringLiteral("commitId %1 did not advance beyond %2").arg(change.commitId).arg(previous));
        }
        previous = change.commitId;
    }
    if (page.nextCommitId != previous) {
        throw SyncPullProtocolException(QStringLiteral("nextCommitId %1 does not match the final change commitId %2")
                                            .arg(page.nextCommitId)
                                            .arg(previous));
    }
}

// Does nothing without a source of newest commits or for an empty page. The page is taken by
// reference, so the caller must keep it alive until the task has been awaited.
QCoro::Task<> LocalSyncPullService::requireWithinNewestCommit(const SyncPullResponse& page, const QString& generationId)
{
    if (safeguards_.newestCommits == nullptr || page.changes.empty()) {
        co_return;
    }
    // The last id is the highest only because validatePage has already checked the order.
    const qint64 last = page.changes.back().commitId;
    QCoro::Task<std::optional<qint64>> asking = safeguards_.newestCommits->newestCommitReaching(generationId, last);
    const std::optional<qint64> newest = co_await std::move(asking);
    // No known newest commit is refused as well, since the page does hold changes.
    if (!newest || last > *newest) {
        throw SyncPullProtocolException(QStringLiteral("commitId %1 lies beyond the server's newest commit %2")
                                            .arg(last)
                                            .arg(newest ? QString::number(*newest) : QStringLiteral("(none)")));
    }
}

// Sorts a change into one of the four counters; applyPage raises changeCount itself.
void LocalSyncPullService::count(LocalSyncPullResult& result, SyncPullApplyDisposition disposition)
{
    switch (disposition) {
    case SyncPullApplyDisposition::applied:
        ++result.appliedCount;
        return;
    case SyncPullApplyDisposition::stagedConflict:
        ++result.stagedConflictCount;
        return;
    case SyncPullApplyDisposition::skippedStale:
        ++result.skippedStaleCount;
        return;
    case SyncPullApplyDisposition::skippedUnsupported:
        ++result.skippedUnsupportedCount;
        return;
    }
}

} // namespace quillory
