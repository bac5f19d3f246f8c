/*
 * Takes a sync request through the activity tracker and the library operation queue into runOnce,
 * which stops at the first check that blocks and otherwise hands the run to one branch. What a
 * branch needs, such as the fetched state, the local generation and the queue context, travels as
 * arguments, so the collaborators are the only thing the methods share. Expected endings are
 * dispositions in the result; exceptions are caught either in the branch, where more detail can be
 * kept, or in the wrappers around the run, where they become a plain failed result.
 */
#include "application/services/sync/local_sync_orchestrator.h"

#include "application/services/legal/cloud_access_gate.h"
#include "application/services/sync/foreground_sync_pull_coordinator.h"
#include "application/services/sync/foreground_sync_push_coordinator.h"
#include "application/services/sync/library_operation_coordinator.h"
#include "application/services/sync/local_library_sync_content_detector.h"
#include "application/services/sync/restore_reset_import_preparation_incomplete_exception.h"
#include "application/services/sync/restore_reset_marker_account_mismatch_exception.h"
#include "application/services/sync/restore_reset_marker_store.h"
#include "application/services/sync/restore_reset_service.h"
#include "application/services/sync/sync_activity_controller.h"
#include "application/services/sync/sync_push_context_provider.h"
#include "application/services/sync/sync_push_passes.h"
#include "application/services/sync/sync_repair_service.h"
#include "application/services/sync/sync_run_session.h"
#include "application/services/sync/unsupported_restore_reset_phase_exception.h"
#include "core/quillory_error.h"
#include "core/utils/trimmed_or_none.h"
#include "infrastructure/network/sync/sync_restore_in_progress_exception.h"
#include "infrastructure/network/sync/sync_state_bootstrap_client.h"
#include "infrastructure/repositories/sync/sync_state_repository.h"

namespace quillory {
namespace {

using Disposition = SyncOrchestratorResultDisposition;

// Fills only the fields that all branches have in common. Callers add restoreReset, localContent
// or normalSync afterwards, where the branch has them.
SyncOrchestratorRunResult resultOf(Disposition disposition, std::optional<SyncStateBootstrapResponse> state = {},
                                   std::exception_ptr error = {})
{
    SyncOrchestratorRunResult result;
    result.disposition = disposition;
    result.state = std::move(state);
    result.error = std::move(error);
    return result;
}

SyncOrchestratorRunResult failedWith(std::exception_ptr error)
{
    return resultOf(Disposition::failed, std::nullopt, std::move(error));
}

// An automatic foreground run maps to afterPush because runNormalSync pulls once its push passes
// are over. Triggers without a case of their own, postAuth for example, pull as manual.
SyncPullTrigger pullTriggerFor(SyncOrchestratorTrigger trigger)
{
    switch (trigger) {
    case SyncOrchestratorTrigger::startup:
        return SyncPullTrigger::startup;
    case SyncOrchestratorTrigger::resume:
        return SyncPullTrigger::resume;
    case SyncOrchestratorTrigger::foregroundAuto:
        return SyncPullTrigger::afterPush;
    default:
        return SyncPullTrigger::manual;
    }
}

// Runs started by the user or by an import may replace the local library; the automatic ones only
// report that the library needs recovery.
bool mayRepair(SyncOrchestratorTrigger trigger)
{
    switch (trigger) {
    case SyncOrchestratorTrigger::postAuth:
    case SyncOrchestratorTrigger::manualSync:
    case SyncOrchestratorTrigger::postImportRestoreReset:
    case SyncOrchestratorTrigger::resolutionAction:
        return true;
    default:
        return false;
    }
}

QString actionName(SyncOrchestratorResolutionAction action)
{
    switch (action) {
    case SyncOrchestratorResolutionAction::useLocalAsCloud:
        return QStringLiteral("useLocalAsCloud");
    case SyncOrchestratorResolutionAction::replaceLocalFromCloud:
        return QStringLiteral("replaceLocalFromCloud");
    case SyncOrchestratorResolutionAction::exportBackup:
        return QStringLiteral("exportBackup");
    case SyncOrchestratorResolutionAction::keepWorkingOffline:
        return QStringLiteral("keepWorkingOffline");
    }
    // Reached only by a value that no case above names; the text in rejected then has an empty
    // action name.
    return {};
}

// An action that does not fit the state is reported, not thrown: the StateError is stored in the
// result beside the state and content that led to the refusal, so the caller can still show them.
SyncOrchestratorRunResult rejected(SyncOrchestratorResolutionAction action, SyncStateBootstrapResponse state,
                                   std::optional<LocalLibrarySyncContentSummary> content)
{
    SyncOrchestratorRunResult result =
        resultOf(Disposition::failed, std::move(state),
                 std::make_exception_ptr(StateError(QStringLiteral("Resolution action ") + actionName(action) +
                                                    QStringLiteral(" is not valid for the current sync state."))));
    result.localContent = content;
    return result;
}

// The sum decides whether there is anything to upload: 0 projects, 1 conversation, 0 dialogs and 2
// snippets give 3, and useLocalAsCloud asks for at least 1.
qint64 totalOf(const LocalLibrarySyncContentSummary& content)
{
    return content.projectCount + content.conversationCount + content.dialogCount + content.snippetCount;
}

} // namespace

// The copy is shallow, since the struct holds references and pointers only.
LocalSyncOrchestrator::LocalSyncOrchestrator(Collaborators collaborators)
    : c_(collaborators)
{
}

// Tracking wraps queueing, so the activity covers the wait in the queue as well as the run. The
// catch here is for errors of the tracker or the queue; those of the run itself are already
// results when they leave runGuarded.
QCoro::Task<SyncOrchestratorRunResult> LocalSyncOrchestrator::run(SyncOrchestratorRequest request)
{
    try {
        QCoro::Task<SyncOrchestratorRunResult> tracked = c_.activity.track([this, request] {
            return c_.libraryOperations.enqueue([this, request](LibraryOperationContext operation) {
                // This lambda is no coroutine. runGuarded takes its arguments by value into its
                // own frame, so the task it returns does not depend on the captures.
                return runGuarded(request, std::move(operation));
            });
        });
        // Awaiting inside the try is what brings an exception of the task to the catch below;
        // handing the task on unawaited would let it escape.
        co_return co_await std::move(tracked);
    } catch (...) {
        co_return failedWith(std::current_exception());
    }
}

// Catches within the queued operation, so the queue and the activity tracker see an operation that
// ends normally with a failed result instead of one that throws.
QCoro::Task<SyncOrchestratorRunResult> LocalSyncOrchestrator::runGuarded(SyncOrchestratorRequest request,
                                                                         LibraryOperationContext operation)
{
    try {
        QCoro::Task<SyncOrchestratorRunResult> once = runOnce(request, std::move(operation));
        co_return co_await std::move(once);
    } catch (...) {
        co_return failedWith(std::current_exception());
    }
}

// The checks run from the cheapest to block on to the ones that need the server's state, and each
// returns early. The order matters: an active restore/reset is dealt with before the state client
// is even looked at, and a resolution action is looked at only after the restore and account
// checks have passed.
QCoro::Task<SyncOrchestratorRunResult> LocalSyncOrchestrator::runOnce(SyncOrchestratorRequest request,
                                                                      LibraryOperationContext operation)
{
    QCoro::Task<std::optional<QString>> restoreAccount = c_.session.restoreAccountId();
    const std::optional<QString> accountId = trimmedOrNone(co_await std::move(restoreAccount));
    if (!accountId) {
        co_return resultOf(Disposition::blockedNotConfigured);
    }

    QCoro::Task<LegalCloudAccessResult> checkLegal = c_.legal.checkCloudAccess(false);
    const LegalCloudAccessResult legal = co_await std::move(checkLegal);
    if (!legal.isAllowed()) {
        co_return resultOf(Disposition::blockedLegal, std::nullopt, legal.error);
    }

    // An empty optional means that no marker is active and the run goes on. Any result ends the
    // run, a successful restore/reset included, so a normal sync has to wait for a later run.
    QCoro::Task<std::optional<SyncOrchestratorRunResult>> restoreReset = runActiveRestoreReset(*accountId);
    std::optional<SyncOrchestratorRunResult> restoreResetResult = co_await std::move(restoreReset);
    if (restoreResetResult) {
        co_return std::move(*restoreResetResult);
    }

    if (c_.stateClient == nullptr) {
        co_return resultOf(Disposition::blockedNotConfigured);
    }

    // Awaited before compatibility() is read further down, so that the answer is taken with the
    // binding already restored.
    QCoro::Task<> restoreBinding = c_.session.restoreBinding();
    co_await std::move(restoreBinding);

    QCoro::Task<std::optional<SyncState>> readRow = c_.syncStates.getByAccountId(*accountId);
    const std::optional<SyncState> row = co_await std::move(readRow);
    // A missing row and a row without a generation look the same from here on: both leave this
    // empty and, unless a resolution action was requested, send the library to the lineage
    // decision.
    const std::optional<QString> localGeneration = row ? trimmedOrNone(row->syncGenerationId) : std::nullopt;

    QCoro::Task<SyncStateBootstrapResponse> fetch = c_.stateClient->fetchState(localGeneration);
    const SyncStateBootstrapResponse state = co_await std::move(fetch);
    // Stops resolution actions too, so the user's choice neither uploads nor replaces a library
    // while the server is restoring.
    if (state.restore.isInProgress()) {
        co_return resultOf(Disposition::blockedRestoreInProgress, state);
    }

    // These two values end the run ahead of the resolution actions, so a library in conflict with
    // the account is neither promoted nor overwritten by a choice of the user.
    const LibrarySyncCompatibility compatibility = c_.session.compatibility();
    if (compatibility == LibrarySyncCompatibility::mismatch ||
        compatibility == LibrarySyncCompatibility::legacyConflict) {
        co_return resultOf(Disposition::blockedAccountMismatch, state);
    }

    // Comes before the lineage and generation branches because an action may be asked for by a
    // bound library as well as an unbound one; runResolutionAction tells the two apart by the
    // compatibility and generation passed along.
    if (request.resolutionAction) {
        QCoro::Task<SyncOrchestratorRunResult> action =
            runResolutionAction(*request.resolutionAction, state, compatibility, localGeneration, operation);
        co_return co_await std::move(action);
    }
    // Past this branch the library matches the account and has a generation, which is what makes
    // the dereference below valid.
    if (compatibility != LibrarySyncCompatibility::matching || !localGeneration) {
        QCoro::Task<SyncOrchestratorRunResult> lineage = runLineageDecision(*accountId, state);
        co_return co_await std::move(lineage);
    }
    // With a stored generation of g1, a server on g1 leads to a normal sync and a server on g2 to
    // recovery. The server's id is trimmed so that surrounding whitespace does not count as a new
    // generation.
    if (*localGeneration == state.activeGenerationId.trimmed()) {
        QCoro::Task<SyncOrchestratorRunResult> normal = runNormalSync(state, request.trigger);
        co_return co_await std::move(normal);
    }
    QCoro::Task<SyncOrchestratorRunResult> recovery = runBoundGenerationRecovery(state, request.trigger, operation);
    co_return co_await std::move(recovery);
}

// Returns an empty optional only when there is no active marker. An active one has to pass three
// checks in turn, its account, import preparation and a runnable phase, before the restore/reset
// service is started; failing one gives a result that ends the run.
QCoro::Task<std::optional<SyncOrchestratorRunResult>> LocalSyncOrchestrator::runActiveRestoreReset(QString accountId)
{
    QCoro::Task<std::optional<RestoreResetMarker>> read = c_.markers.read();
    const std::optional<RestoreResetMarker> marker = co_await std::move(read);
    if (!marker || !marker->isActive()) {
        co_return std::nullopt;
    }
    const std::optional<QString> markerAccount = marker->normalizedAccountId();
    // Only a marker naming another account blocks: acc-1 in the marker stops a run for acc-2,
    // while a marker that names no account passes.
    if (markerAccount && *markerAccount != accountId) {
        co_return resultOf(Disposition::blockedAccountMismatch, std::nullopt,
                           std::make_exception_ptr(RestoreResetMarkerAccountMismatchException()));
    }
    // Tested before isRunnable(), so an import that has not finished preparing is reported with
    // its own exception instead of as an unsupported phase.
    if (marker->isImportPreparation()) {
        co_return failedWith(std::make_exception_ptr(RestoreResetImportPreparationIncompleteException()));
    }
    if (!marker->isRunnable()) {
        co_return failedWith(std::make_exception_ptr(UnsupportedRestoreResetPhaseException(marker->phase)));
    }
    QCoro::Task<SyncOrchestratorRunResult> service = runRestoreResetService();
    co_return co_await std::move(service);
}

QCoro::Task<SyncOrchestratorRunResult> LocalSyncOrchestrator::runRestoreResetService()
{
    if (c_.restoreReset == nullptr) {
        co_return resultOf(Disposition::blockedNotConfigured);
    }
    // A failure to bind is the run's own failure, not the restore/reset's.
    QCoro::Task<> bind = c_.session.ensureBound();
    co_await std::move(bind);

    // From here on errors are turned into results, so that a restore already running on the server
    // can be told apart from a real failure.
    try {
        QCoro::Task<std::optional<SyncPushContext>> readContext = c_.pushContext.getCurrentContext();
        const std::optional<SyncPushContext> context = co_await std::move(readContext);
        // Whitespace counts as missing: a context with a blank account or device id is treated
        // like no context at all.
        if (!context || context->accountId.trimmed().isEmpty() || context->deviceId.trimmed().isEmpty()) {
            co_return resultOf(Disposition::blockedNotConfigured);
        }
        QCoro::Task<RestoreResetRunResult> runService = c_.restoreReset->runIfNeeded(*context);
        const RestoreResetRunResult ran = co_await std::move(runService);
        // The service may find nothing to do. The run then ends as noOp, and the service's own
        // result is attached in both cases.
        SyncOrchestratorRunResult result =
            resultOf(ran.performed ? Disposition::promotedLocalLibrary : Disposition::noOp);
        result.restoreReset = ran;
        co_return result;
    } catch (const SyncRestoreInProgressException&) {
        co_return resultOf(Disposition::blockedRestoreInProgress);
    } catch (...) {
        co_return failedWith(std::current_exception());
    }
}

// Decides by who holds data. Both sides: the user must choose. Local only: the library is promoted
// to the cloud. Cloud only: its generation is adopted and its content pulled. Neither: the
// generation is adopted, the library counts as ready and the run is a noOp.
QCoro::Task<SyncOrchestratorRunResult> LocalSyncOrchestrator::runLineageDecision(QString accountId,
                                                                                 SyncStateBootstrapResponse state)
{
    QCoro::Task<LocalLibrarySyncContentSummary> summarize = c_.content.summarize();
    const LocalLibrarySyncContentSummary content = co_await std::move(summarize);
    const bool localHasData = content.hasSyncRelevantData();
    const bool cloudHasData = state.cloudLibraryHasData();
    // Returns ahead of ensureBound(), so while the choice is open this method has neither bound
    // the library nor stored a generation for it.
    if (localHasData && cloudHasData) {
        SyncOrchestratorRunResult result = resultOf(Disposition::needsSourceChoice, state);
        result.localContent = content;
        co_return result;
    }

    QCoro::Task<> bind = c_.session.ensureBound();
    co_await std::move(bind);
    if (localHasData) {
        QCoro::Task<SyncOrchestratorRunResult> promote = promoteLocalLibrary(content, state);
        co_return co_await std::move(promote);
    }

    // Adopting the cloud's generation starts the change feed from its beginning.
    const SyncBootstrapState bootstrap =
        cloudHasData ? SyncBootstrapState::initialSyncPending : SyncBootstrapState::ready;
    const QString generation = state.activeGenerationId.trimmed();
    // Stored before the pull because LocalSyncPullService refuses an account without a generation.
    // A successful pass of that service also turns initialSyncPending into ready, so an
    // interrupted first pull stays pending.
    QCoro::Task<> adopt = c_.syncStates.upsertSyncState(accountId, bootstrap, Value<QString>(generation));
    co_await std::move(adopt);

    Disposition disposition = Disposition::noOp;
    if (cloudHasData) {
        QCoro::Task<ForegroundSyncPullOutcome> pull = c_.pull.pullNowIfConfigured(SyncPullTrigger::manual);
        const ForegroundSyncPullOutcome pulled = co_await std::move(pull);
        // A pull that was skipped or blocked for another reason counts as failed even though
        // nothing was thrown. The adopted generation is not taken back in that case.
        switch (pulled.disposition) {
        case ForegroundSyncPullDisposition::pulled:
            disposition = Disposition::pulledCloudLibrary;
            break;
        case ForegroundSyncPullDisposition::blockedGenerationMismatch:
            disposition = Disposition::needsSyncRecovery;
            break;
        default:
            disposition = Disposition::failed;
            break;
        }
    }
    SyncOrchestratorRunResult result = resultOf(disposition, state);
    result.localContent = content;
    co_return result;
}

// Starts from the result of a success and lets the catch turn it into a failure, so the content
// and state reach the caller either way. Callers bind the library first.
QCoro::Task<SyncOrchestratorRunResult>
LocalSyncOrchestrator::promoteLocalLibrary(std::optional<LocalLibrarySyncContentSummary> content,
                                           std::optional<SyncStateBootstrapResponse> state)
{
    SyncOrchestratorRunResult result = resultOf(Disposition::promotedLocalLibrary, std::move(state));
    result.localContent = content;
    try {
        // Thrown inside the try on purpose of the flow: a missing service ends in the same failed
        // result as an upload that breaks.
        if (c_.repair == nullptr) {
            throw StateError(QStringLiteral("Sync repair is not configured for local-to-cloud reset."));
        }
        QCoro::Task<SyncRepairActionResult> promote = c_.repair->useLocalLibraryAsCloud();
        const SyncRepairActionResult repaired = co_await std::move(promote);
        result.restoreReset = repaired.restoreResetResult;
    } catch (...) {
        result.disposition = Disposition::failed;
        result.error = std::current_exception();
    }
    co_return result;
}

// Pushes first and pulls whatever the push passes ended with, recording both halves separately. An
// exception from the push passes is not caught here; it leaves through runGuarded as a failed
// result without a normalSync part.
QCoro::Task<SyncOrchestratorRunResult> LocalSyncOrchestrator::runNormalSync(SyncStateBootstrapResponse state,
                                                                            SyncOrchestratorTrigger trigger)
{
    // Only an explicit manual sync pushes as manual. A postAuth run, for example, pushes with
    // false here although pullTriggerFor gives it the manual pull trigger.
    const bool manual = trigger == SyncOrchestratorTrigger::manualSync;
    QCoro::Task<SyncPushPasses::Outcome> pushPasses = SyncPushPasses::run(c_.push, manual);
    const SyncPushPasses::Outcome pushed = co_await std::move(pushPasses);

    SyncOrchestratorNormalSyncResult normal;
    normal.pushSummary = pushed.summary;
    normal.pushDisposition = pushed.stoppingDisposition;

    SyncOrchestratorRunResult result = resultOf(Disposition::noOp, std::move(state));
    const SyncPullTrigger pullTrigger = pullTriggerFor(trigger);
    try {
        QCoro::Task<ForegroundSyncPullOutcome> pull = c_.pull.pullNowIfConfigured(pullTrigger);
        const ForegroundSyncPullOutcome pulled = co_await std::move(pull);
        // Either half can notice that the generation has moved, but the mismatch leads to recovery
        // only if the pull was skipped. A push blocked by it followed by a completed pull still
        // ends as synced or noOp.
        const bool generationMismatch =
            pulled.disposition == ForegroundSyncPullDisposition::blockedGenerationMismatch ||
            normal.pushDisposition == ForegroundSyncPushDisposition::blockedGenerationMismatch;
        if (pulled.disposition == ForegroundSyncPullDisposition::pulled) {
            normal.pullPhase = SyncOrchestratorPullPhase::completed;
            normal.pullResult = pulled.result;
        } else {
            normal.pullPhase = SyncOrchestratorPullPhase::skipped;
            normal.pullDisposition = pulled.disposition;
        }
        if (normal.pullPhase == SyncOrchestratorPullPhase::skipped && generationMismatch) {
            result.disposition = Disposition::needsSyncRecovery;
        } else {
            result.disposition = normal.didPerformUsefulSyncWork() ? Disposition::synced : Disposition::noOp;
        }
    } catch (...) {
        // Only the pull can end here, so the push summary and disposition gathered before it are
        // kept and returned with the error.
        normal.pullPhase = SyncOrchestratorPullPhase::failed;
        normal.pullError = std::current_exception();
        result.disposition = Disposition::failed;
        result.error = normal.pullError;
    }
    result.normalSync = std::move(normal);
    co_return result;
}

// Handles a library whose stored generation differs from the server's. Automatic triggers such as
// startup only report the need for recovery; the others replace the local library at once.
QCoro::Task<SyncOrchestratorRunResult>
LocalSyncOrchestrator::runBoundGenerationRecovery(SyncStateBootstrapResponse state, SyncOrchestratorTrigger trigger,
                                                  LibraryOperationContext operation)
{
    if (!mayRepair(trigger)) {
        co_return resultOf(Disposition::needsSyncRecovery, std::move(state));
    }
    try {
        QCoro::Task<> replace = replaceLocalFromCloud(operation);
        co_await std::move(replace);
    } catch (...) {
        // A failed replacement keeps the needsSyncRecovery disposition and adds the error, since
        // the generations still have to be reconciled.
        co_return resultOf(Disposition::needsSyncRecovery, std::move(state), std::current_exception());
    }
    co_return resultOf(Disposition::pulledCloudLibrary, std::move(state));
}

// Checks each action against the state just fetched, because the choice may have been offered on
// an earlier one. An action that no longer fits is rejected before anything is bound or changed.
QCoro::Task<SyncOrchestratorRunResult>
LocalSyncOrchestrator::runResolutionAction(SyncOrchestratorResolutionAction action, SyncStateBootstrapResponse state,
                                           LibrarySyncCompatibility compatibility,
                                           std::optional<QString> localGeneration, LibraryOperationContext operation)
{
    const bool bound = compatibility == LibrarySyncCompatibility::matching && localGeneration.has_value();
    switch (action) {
    case SyncOrchestratorResolutionAction::useLocalAsCloud: {
        QCoro::Task<LocalLibrarySyncContentSummary> summarize = c_.content.summarize();
        const LocalLibrarySyncContentSummary content = co_await std::move(summarize);
        // A bound library asks for it only in recovery, once the server's generation has moved
        // on: the upload then makes this library the cloud's again, through a restore/reset.
        const bool allowed =
            totalOf(content) >= 1 && (!bound || *localGeneration != state.activeGenerationId.trimmed());
        if (!allowed) {
            co_return rejected(action, std::move(state), content);
        }
        QCoro::Task<> bind = c_.session.ensureBound();
        co_await std::move(bind);
        QCoro::Task<SyncOrchestratorRunResult> promote = promoteLocalLibrary(content, std::move(state));
        co_return co_await std::move(promote);
    }
    case SyncOrchestratorResolutionAction::replaceLocalFromCloud: {
        // An unbound library is replaced only if the cloud has data, so local content is not given
        // up for an empty cloud. A bound one is replaced only after the generation has moved.
        const bool allowed =
            bound ? *localGeneration != state.activeGenerationId.trimmed() : state.cloudLibraryHasData();
        if (!allowed) {
            co_return rejected(action, std::move(state), std::nullopt);
        }
        QCoro::Task<> bind = c_.session.ensureBound();
        co_await std::move(bind);
        try {
            QCoro::Task<> replace = replaceLocalFromCloud(operation);
            co_await std::move(replace);
        } catch (...) {
            // Unlike runBoundGenerationRecovery, which keeps needsSyncRecovery, an action the user
            // chose reports its failure as failed.
            co_return resultOf(Disposition::failed, std::move(state), std::current_exception());
        }
        co_return resultOf(Disposition::pulledCloudLibrary, std::move(state));
    }
    // Neither action touches the library or the server here; the run ends as a noOp that does not
    // carry the fetched state.
    case SyncOrchestratorResolutionAction::exportBackup:
    case SyncOrchestratorResolutionAction::keepWorkingOffline:
        break;
    }
    co_return resultOf(Disposition::noOp);
}

// Reports trouble by throwing, a missing repair service included. Both callers await it inside a
// try and choose their own disposition for the failure.
QCoro::Task<> LocalSyncOrchestrator::replaceLocalFromCloud(LibraryOperationContext operation)
{
    if (c_.repair == nullptr) {
        throw StateError(QStringLiteral("Sync repair is not configured for cloud reload."));
    }
    QCoro::Task<SyncRepairActionResult> replace = c_.repair->replaceLocalLibraryFromCloud(std::move(operation));
    co_await std::move(replace);
}

} // namespace quillory
