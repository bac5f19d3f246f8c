#pragma once

#include "application/services/sync/canonical_sync_snapshot_applier.h"
#include "application/services/sync/local_sync_pull_result.h"
#include "infrastructure/repositories/sync/sync_state_repository.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

namespace quillory {

class AppDatabase;
class LocalDeletePurgeService;
class LocalSafetyBackupService;
class SyncNewestCommitSource;
class SyncPullTransport;
class SyncSafetyBackupNotices;
struct SyncPullResponse;

// What keeps a pull from taking the library unseen. Each may be absent: without a source of the
// newest commit pages are not held to it, without safety backups deletes are applied as they come.
struct SyncPullSafeguards {
    SyncNewestCommitSource* newestCommits = nullptr;
    LocalSafetyBackupService* safetyBackups = nullptr;
    SyncSafetyBackupNotices* safetyBackupNotices = nullptr;
};

// One pull pass: reads the server's change feed from the library's cursor to its end, page by
// page, and applies every change through the snapshot applier. Knows nothing of sign-in, tokens or
// legal acceptance (the foreground coordinator checks those).
//
// Each change runs in a transaction of its own on the database worker, together with the cursor
// that names it, so the GUI thread never waits for a page and a pass cut short anywhere (a failed
// change, a lost connection, a killed process) resumes right after the last change it applied. A
// page reaches the worker as runs of changes (changesPerRun), two at a time: the worker goes from
// one change to the next without waiting on the GUI thread, and what else the program asks of it
// waits behind two runs at most. A change the applier cannot apply fails the pass with nothing of
// it or after it written, and is logged with its commit id, entity type and id; the next pass
// meets it first again.
//
// No answer of the server can take the library unseen: a page whose commits lie beyond the newest
// commit the server reported is refused before anything of it is written, and a pass whose deletes
// take much of the library writes a safety backup first (SyncPullDeleteSafeguard).
class LocalSyncPullService {
public:
    using MonotonicClock = std::function<std::chrono::microseconds()>;

    static constexpr std::chrono::microseconds passBudget = std::chrono::seconds(30);
    // How often at most the lists on screen hear of a pass's changes while it lasts: each page's
    // announcements are held until this long has passed since the last were made, and until the
    // worker's time on the watches' runs the last ones set off (DatabaseConnection::followUpTime)
    // is at most 1/followingShare of it, so that following the pass never takes more than that
    // share of it whatever the lists on screen cost; but never longer than announcementLag.
    static constexpr std::chrono::microseconds announcementPace = std::chrono::seconds(1);
    static constexpr int followingShare = 20;
    static constexpr std::chrono::microseconds announcementLag = std::chrono::seconds(5);
    // Changes handed to the worker at once, and runs queued there at once.
    static constexpr std::size_t changesPerRun = 25;
    static constexpr std::size_t runsInFlight = 2;

    using Safeguards = SyncPullSafeguards;

    // Everything must outlive the service; `monotonic` measures the pass budget and the
    // announcement pace (a steady clock unless a test gives another).
    LocalSyncPullService(AppDatabase& database, SyncPullTransport& transport, LocalDeletePurgeService& purge,
                         IdGenerator& ids, const Clock& clock, MonotonicClock monotonic = {},
                         Safeguards safeguards = {});

    // Throws SyncGenerationMismatchException before any request when the account has no stored
    // generation, SyncPullProtocolException for an inconsistent page or one beyond the server's
    // newest commit, SyncPullTimeoutException when
    // the budget ran out between pages that brought nothing new, and whatever the transport or the
    // applier throws.
    QCoro::Task<LocalSyncPullResult> pullChanges(QString accountId, qint64 pageLimit, QString deviceId,
                                                 QString deviceDisplayName);

private:
    static void validatePage(const SyncPullResponse& page, qint64 cursor);
    // Applies the page's changes with the page's watermark, counting them into `result`; throws
    // the failure of the first change that could not be applied once every run has ended.
    QCoro::Task<> applyPage(LocalSyncPullResult& result, std::vector<SyncPullChange> changes, QString accountId,
                            qint64 watermark, QString deviceId, QString deviceDisplayName);
    QCoro::Task<> requireWithinNewestCommit(const SyncPullResponse& page, const QString& generationId);
    static void count(LocalSyncPullResult& result, SyncPullApplyDisposition disposition);

    AppDatabase& database_;
    SyncPullTransport& transport_;
    LocalDeletePurgeService& purge_;
    const Clock& clock_;
    MonotonicClock monotonic_;
    Safeguards safeguards_;
    SyncStateRepository syncState_;
    CanonicalSyncSnapshotApplier applier_;
};

} // namespace quillory
