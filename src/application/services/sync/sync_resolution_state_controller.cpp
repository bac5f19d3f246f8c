/*
 * Turns the results of sync runs into one optional pending decision and drops it once it no longer
 * fits the session or the binding. A run's disposition leads to a new state, a clearing or no
 * change, while a change signalled by the session or the binding leads to a recheck of the state
 * held. Both paths judge the fit through matchesCurrentContext, and they announce changes through
 * notify, which falls silent after dispose.
 */
#include "application/services/sync/sync_resolution_state_controller.h"

#include "application/services/account/auth_session_manager.h"
#include "application/services/library_access/library_sync_binding_controller.h"
#include "core/utils/clock.h"
#include "core/utils/trimmed_or_none.h"

namespace quillory {
namespace {

// A library without a binding row and one whose row holds a blank account id both read as unbound.
std::optional<QString> boundAccountIdOf(const LibrarySyncBindingController& binding)
{
    const std::optional<LibrarySyncBinding>& row = binding.binding();
    return row ? trimmedOrNone(row->accountId) : std::nullopt;
}

} // namespace

SyncResolutionStateController::SyncResolutionStateController(AuthSessionManager& sessions,
                                                             LibrarySyncBindingController& binding, const Clock& clock,
                                                             QObject* parent)
    : QObject(parent)
    , sessions_(sessions)
    , binding_(binding)
    , clock_(clock)
{
    connect(&sessions_, &AuthSessionManager::changed, this, &SyncResolutionStateController::handleContextChanged);
    connect(&binding_, &LibrarySyncBindingController::changed, this,
            &SyncResolutionStateController::handleContextChanged);
}

SyncResolutionStateController::~SyncResolutionStateController() = default;

void SyncResolutionStateController::applyRunResult(const SyncOrchestratorRequest& request,
                                                   const SyncOrchestratorRunResult& result)
{
    using Disposition = SyncOrchestratorResultDisposition;
    using Action = SyncOrchestratorResolutionAction;
    // There is no default branch, so a disposition not named here would leave the decision as it
    // stands.
    switch (result.disposition) {
    case Disposition::needsSourceChoice:
    case Disposition::needsSyncRecovery:
        publishResolution(result);
        return;
    // These clear whatever is held, whereas the successful runs below clear only a decision that
    // still matches the current account and binding.
    case Disposition::blockedNotConfigured:
    case Disposition::blockedAccountMismatch:
        clear();
        return;
    case Disposition::synced:
    case Disposition::noOp:
    case Disposition::promotedLocalLibrary:
    case Disposition::pulledCloudLibrary:
        // Working offline or exporting a backup settles nothing: the decision still waits.
        if (request.trigger == SyncOrchestratorTrigger::resolutionAction &&
            (request.resolutionAction == Action::keepWorkingOffline ||
             request.resolutionAction == Action::exportBackup)) {
            return;
        }
        clearForCurrentContext();
        return;
    // Such a run settled nothing about the choice, so a decision made earlier stays visible.
    case Disposition::blockedLegal:
    case Disposition::blockedRestoreInProgress:
    case Disposition::failed:
        return;
    }
}

void SyncResolutionStateController::publishResolution(const SyncOrchestratorRunResult& result)
{
    // A decision is always tied to an account; without one there is nothing to publish and the old
    // decision goes too.
    const std::optional<QString> accountId = trimmedOrNone(sessions_.accountId());
    if (!accountId) {
        clear();
        return;
    }
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(clock_.nowMs(), Qt::UTC);
    // Must be worked out before state_ is overwritten, because it compares the old decision. Asked
    // at 1000 ms and again at 5000 ms in the same context, the new state has firstSeenAt 1000 and
    // updatedAt 5000. The reason is not compared, so a switch from source choice to recovery keeps
    // firstSeenAt as well.
    const bool continuesPrevious = state_ && matchesCurrentContext(*state_);
    state_ = SyncResolutionState{
        .reason = result.disposition == SyncOrchestratorResultDisposition::needsSourceChoice
                      ? SyncResolutionStateReason::sourceChoice
                      : SyncResolutionStateReason::syncRecovery,
        .accountId = *accountId,
        .userEmail = trimmedOrNone(sessions_.userEmail()),
        .boundAccountId = boundAccountIdOf(binding_),
        .localContent = result.localContent,
        .state = result.state,
        .firstSeenAt = continuesPrevious ? state_->firstSeenAt : now,
        .updatedAt = now,
    };
    // Listeners hear every publication, even one that only moved updatedAt.
    notify();
}

bool SyncResolutionStateController::matchesCurrentContext(const SyncResolutionState& state) const
{
    const std::optional<QString> accountId = trimmedOrNone(sessions_.accountId());
    if (!accountId || *accountId != state.accountId) {
        return false;
    }
    switch (binding_.compatibilityForCurrentSession()) {
    case LibrarySyncCompatibility::mismatch:
    case LibrarySyncCompatibility::legacyConflict:
    case LibrarySyncCompatibility::signedOut:
        return false;
    // A binding still loading counts as a match, so a decision is not dropped merely because the
    // binding has not been read yet.
    case LibrarySyncCompatibility::loading:
    case LibrarySyncCompatibility::unboundWillBind:
    case LibrarySyncCompatibility::matching:
        break;
    }
    // Bound accounts conflict only when both are known: a decision made while unbound survives the
    // library being bound, but one made for "a" fails once the binding says "b".
    const std::optional<QString> boundAccountId = boundAccountIdOf(binding_);
    return !state.boundAccountId || !boundAccountId || *state.boundAccountId == *boundAccountId;
}

void SyncResolutionStateController::clear()
{
    if (!state_) {
        return;
    }
    // Reset comes before the signal, so listeners that read state() in their handler already find
    // none.
    state_.reset();
    notify();
}

void SyncResolutionStateController::clearForCurrentContext()
{
    if (state_ && matchesCurrentContext(*state_)) {
        clear();
    }
}

// A decision that still matches is left untouched and unannounced; its stored email and counts are
// not refreshed here.
void SyncResolutionStateController::handleContextChanged()
{
    if (state_ && !matchesCurrentContext(*state_)) {
        clear();
    }
}

void SyncResolutionStateController::dispose()
{
    if (disposed_) {
        return;
    }
    // Later calls return early. The held state is not reset, so state() keeps answering after
    // disposal.
    disposed_ = true;
    disconnect(&sessions_, nullptr, this, nullptr);
    disconnect(&binding_, nullptr, this, nullptr);
}

void SyncResolutionStateController::notify()
{
    if (!disposed_) {
        emit changed();
    }
}

} // namespace quillory
