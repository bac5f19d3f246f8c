#include "application/services/sync/local_foreground_auto_sync_dispatcher.h"

#include "application/services/sync/sync_orchestrator.h"
#include "application/services/sync/sync_resolution_state_controller.h"
#include "core/utils/clock.h"
#include "core/utils/shared_flight.h"
#include "core/utils/timer_factory.h"
#include "core/utils/unhandled_error_zone.h"
#include "infrastructure/repositories/sync/pending_mutation_repository.h"

#include <algorithm>

namespace quillory {
namespace {

// A run that got past its gates and pushed what was ready. Any other end (failed, blocked, waiting
// for the user, or a push that was skipped or refused) would only end the same way if repeated at
// once for the same work.
bool didSyncThrough(const SyncOrchestratorRunResult& result)
{
    using Disposition = SyncOrchestratorResultDisposition;
    switch (result.disposition) {
    case Disposition::synced:
    case Disposition::noOp:
    case Disposition::pulledCloudLibrary:
    case Disposition::promotedLocalLibrary:
        return !result.normalSync || !result.normalSync->pushDisposition ||
               *result.normalSync->pushDisposition == ForegroundSyncPushDisposition::pushed;
    case Disposition::needsSourceChoice:
    case Disposition::needsSyncRecovery:
    case Disposition::blockedLegal:
    case Disposition::blockedAccountMismatch:
    case Disposition::blockedRestoreInProgress:
    case Disposition::blockedNotConfigured:
    case Disposition::failed:
        break;
    }
    return false;
}

} // namespace

// Everything the timers, the outbox watch and the pass loop share. The loop and the timer callbacks
// keep it alive, so a run still going when the dispatcher goes ends into a disposed state instead
// of a destroyed one.
struct LocalForegroundAutoSyncDispatcher::State : std::enable_shared_from_this<State> {
    State(const PendingMutationRepository& outbox, SyncOrchestrator& orchestrator,
          SyncResolutionStateController& resolution, const Clock& clock)
        : outbox(outbox)
        , orchestrator(orchestrator)
        , resolution(resolution)
        , clock(clock)
    {
    }

    void handleSignal(const PendingOutboxActivitySignal& signal);
    static QCoro::Task<> flush(std::shared_ptr<State> self);
    static QCoro::Task<> passLoop(std::shared_ptr<State> self);
    static QCoro::Task<> refreshWakeUp(std::shared_ptr<State> self);
    void endRun(bool syncedThrough);
    static QCoro::Task<> flushAfterLoop(std::shared_ptr<State> self, std::shared_ptr<SharedFlight<void>> loop);
    void arrangeFlushAfterLoop();
    void scheduleWakeUp(qint64 at);
    void cancelWakeUp();
    void onWakeUp();
    void startFromTimer();
    void dispose();

    // A copy of the workspace's: a read under way when the workspace goes still has its repository.
    const PendingMutationRepository outbox;
    SyncOrchestrator& orchestrator;
    SyncResolutionStateController& resolution;
    const Clock& clock;
    std::unique_ptr<QueryWatch<PendingOutboxActivitySignal>> watch;
    std::unique_ptr<SingleShotTimer> debounce;
    std::unique_ptr<SingleShotTimer> wakeUp;
    std::optional<qint64> wakeUpAt;
    // Set after a run that did not sync through while work was already due: that due work waits
    // for new local work or for a wake-up time still ahead.
    bool dueWakeUpSuppressed = false;
    // Wake-ups wait until 3 s after the last run ended.
    std::optional<qint64> coolDownUntil;
    // The highest enqueue sequence of every signal since the outbox was last empty: a signal above
    // it carries local work that no pass has looked at yet.
    std::optional<qint64> highestEnqueueSeqSeen;
    // The last run ended failed or blocked: only new local work starts the debounce again.
    bool lastRunHeldBack = false;
    int refreshGeneration = 0;
    bool disposed = false;
    bool running = false;
    bool needsAnotherPass = false;
    bool flushAfterLoopArranged = false;
    std::shared_ptr<SharedFlight<void>> loop;
};

void LocalForegroundAutoSyncDispatcher::State::handleSignal(const PendingOutboxActivitySignal& signal)
{
    if (disposed) {
        return;
    }
    const bool newWork = signal.highestLocalEnqueueSeq &&
                         (!highestEnqueueSeqSeen || *signal.highestLocalEnqueueSeq > *highestEnqueueSeqSeen);
    if (signal.pendingOutboxCount <= 0) {
        // Sequences may start again after the outbox was emptied by a wipe; any row from now on is new.
        highestEnqueueSeqSeen.reset();
    } else if (newWork) {
        highestEnqueueSeqSeen = signal.highestLocalEnqueueSeq;
    }
    if (newWork && dueWakeUpSuppressed) {
        // The work that waited behind a failed or blocked run goes with the new edit, after its 3 s.
        dueWakeUpSuppressed = false;
        coolDownUntil = std::max(coolDownUntil.value_or(0), clock.nowMs() + debounceMs);
    }
    UnhandledErrorZone::guard(refreshWakeUp(shared_from_this()));
    if (signal.pendingOutboxCount <= 0 || signal.unblockedQueuedCount <= 0) {
        // Retry-scheduled and claimed work is the wake-up timer's.
        return;
    }
    if (loop) {
        // What a pass changes in the outbox itself is no reason for another; new edits are.
        if (newWork) {
            needsAnotherPass = true;
            arrangeFlushAfterLoop();
        }
        return;
    }
    if (newWork || !lastRunHeldBack) {
        debounce->start(static_cast<int>(debounceMs));
    }
}

QCoro::Task<> LocalForegroundAutoSyncDispatcher::State::flush(std::shared_ptr<State> self)
{
    if (self->disposed) {
        co_return;
    }
    self->debounce->stop();
    if (self->loop) {
        self->needsAnotherPass = true;
        const std::shared_ptr<SharedFlight<void>> running = self->loop;
        co_await running->join();
        co_return;
    }
    const std::shared_ptr<SharedFlight<void>> flight = SharedFlight<void>::create();
    self->loop = flight;
    std::exception_ptr failure;
    try {
        co_await flight->run(passLoop(self));
    } catch (...) {
        failure = std::current_exception();
    }
    if (self->loop == flight) {
        self->loop.reset();
    }
    if (failure && !self->disposed) {
        std::rethrow_exception(failure);
    }
}

QCoro::Task<> LocalForegroundAutoSyncDispatcher::State::passLoop(std::shared_ptr<State> self)
{
    do {
        self->needsAnotherPass = false;
        const qint64 now = self->clock.nowMs();
        QCoro::Task<bool> checking =
            self->outbox.hasReadyForProcessing(now, now - PendingMutationRepository::processingLeaseMs);
        const bool ready = co_await std::move(checking);
        if (!ready || self->disposed) {
            co_await refreshWakeUp(self);
            co_return;
        }

        const SyncOrchestratorRequest request{SyncOrchestratorTrigger::foregroundAuto};
        self->running = true;
        SyncOrchestratorRunResult result;
        std::exception_ptr failure;
        try {
            QCoro::Task<SyncOrchestratorRunResult> run = self->orchestrator.run(request);
            result = co_await std::move(run);
            self->resolution.applyRunResult(request, result);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            self->endRun(false);
            co_await refreshWakeUp(self);
            std::rethrow_exception(failure);
        }
        const bool syncedThrough = didSyncThrough(result);
        self->endRun(syncedThrough);
        co_await refreshWakeUp(self);
        if (!syncedThrough && self->needsAnotherPass) {
            // New edits met a run that could not sync: they get their 3 s like any other edit.
            self->needsAnotherPass = false;
            if (!self->disposed) {
                self->debounce->start(static_cast<int>(debounceMs));
            }
            co_return;
        }
    } while (self->needsAnotherPass && !self->disposed);
}

void LocalForegroundAutoSyncDispatcher::State::endRun(bool syncedThrough)
{
    running = false;
    lastRunHeldBack = !syncedThrough;
    coolDownUntil = clock.nowMs() + debounceMs;
    // Set before any refresh reads the outbox, so a refresh that a late signal started keeps it too.
    if (!syncedThrough) {
        dueWakeUpSuppressed = true;
    }
}

QCoro::Task<> LocalForegroundAutoSyncDispatcher::State::refreshWakeUp(std::shared_ptr<State> self)
{
    if (self->disposed) {
        co_return;
    }
    const int generation = ++self->refreshGeneration;
    QCoro::Task<std::optional<qint64>> reading = self->outbox.earliestAutoSyncWakeUpAt(self->clock.nowMs());
    const std::optional<qint64> wakeUpTime = co_await std::move(reading);
    if (self->disposed || generation != self->refreshGeneration) {
        co_return;
    }
    if (!wakeUpTime) {
        self->cancelWakeUp();
        self->dueWakeUpSuppressed = false;
        co_return;
    }
    if (*wakeUpTime > self->clock.nowMs()) {
        self->dueWakeUpSuppressed = false;
        self->scheduleWakeUp(*wakeUpTime);
        co_return;
    }
    if (self->dueWakeUpSuppressed) {
        self->cancelWakeUp();
        co_return;
    }
    self->scheduleWakeUp(*wakeUpTime);
}

void LocalForegroundAutoSyncDispatcher::State::scheduleWakeUp(qint64 at)
{
    const qint64 fireAt = std::max(at, coolDownUntil.value_or(at));
    if (wakeUpAt == fireAt && wakeUp->isActive()) {
        return;
    }
    wakeUpAt = fireAt;
    wakeUp->start(static_cast<int>(std::max<qint64>(0, fireAt - clock.nowMs())));
}

void LocalForegroundAutoSyncDispatcher::State::cancelWakeUp()
{
    wakeUp->stop();
    wakeUpAt.reset();
}

void LocalForegroundAutoSyncDispatcher::State::onWakeUp()
{
    wakeUpAt.reset();
    // A pass under way refreshes the wake-up itself when it ends; joining it would only repeat it.
    if (!disposed && !loop) {
        startFromTimer();
    }
}

void LocalForegroundAutoSyncDispatcher::State::startFromTimer()
{
    if (!disposed) {
        UnhandledErrorZone::guard(flush(shared_from_this()));
    }
}

void LocalForegroundAutoSyncDispatcher::State::arrangeFlushAfterLoop()
{
    if (flushAfterLoopArranged || !loop) {
        return;
    }
    flushAfterLoopArranged = true;
    UnhandledErrorZone::guard(flushAfterLoop(shared_from_this(), loop));
}

QCoro::Task<> LocalForegroundAutoSyncDispatcher::State::flushAfterLoop(std::shared_ptr<State> self,
                                                                       std::shared_ptr<SharedFlight<void>> loop)
{
    try {
        co_await loop->join();
    } catch (...) {
        // The loop's own callers hear of its failure.
    }
    self->flushAfterLoopArranged = false;
    // Catches new work that arrived while the loop found nothing ready and ended.
    if (self->needsAnotherPass && !self->disposed) {
        co_await flush(self);
    }
}

void LocalForegroundAutoSyncDispatcher::State::dispose()
{
    if (disposed) {
        return;
    }
    disposed = true;
    ++refreshGeneration;
    debounce->stop();
    cancelWakeUp();
    dueWakeUpSuppressed = false;
    watch.reset();
}

LocalForegroundAutoSyncDispatcher::LocalForegroundAutoSyncDispatcher(const PendingMutationRepository& outbox,
                                                                     SyncOrchestrator& orchestrator,
                                                                     SyncResolutionStateController& resolution,
                                                                     const Clock& clock, TimerFactory& timers)
    : state_(std::make_shared<State>(outbox, orchestrator, resolution, clock))
{
    State* state = state_.get();
    // The timers belong to the state, so their callbacks never outlive it.
    state->debounce = timers.createSingleShot([state] { state->startFromTimer(); });
    state->wakeUp = timers.createSingleShot([state] { state->onWakeUp(); });
    state->watch = state->outbox.watchPendingOutboxActivity(
        [state](const PendingOutboxActivitySignal& signal) { state->handleSignal(signal); },
        [](std::exception_ptr error) { UnhandledErrorZone::report(error); });
}

LocalForegroundAutoSyncDispatcher::~LocalForegroundAutoSyncDispatcher()
{
    state_->dispose();
}

QCoro::Task<void> LocalForegroundAutoSyncDispatcher::flushNowIfNeeded()
{
    return State::flush(state_);
}

void LocalForegroundAutoSyncDispatcher::dispose()
{
    state_->dispose();
}

} // namespace quillory
