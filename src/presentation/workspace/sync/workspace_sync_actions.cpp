/*
 * Runs the user's sync commands as coroutines: legal gate, manual sync, then a toast or the
 * resolution dialog. syncNow() and openPausedSyncResolution() both end in resolve(), which asks
 * for a choice and hands it to the data actions. The screen owns this object and may go away while
 * a coroutine is suspended, so the flows hold guarded pointers and check them after a wait before
 * they touch members or the screen again.
 */
#include "presentation/workspace/sync/workspace_sync_actions.h"

#include "application/services/account/auth_session_manager.h"
#include "application/services/sync/manual_sync_service.h"
#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "presentation/toast/show_app_toast.h"
#include "presentation/workspace/data/workspace_data_actions.h"
#include "presentation/workspace/sync/library_resolution_dialog.h"
#include "presentation/workspace/sync/manual_sync_outcome_message.h"
#include "presentation/workspace/sync/sync_disposition_message.h"

#include <QWidget>

namespace quillory {

WorkspaceSyncActions::WorkspaceSyncActions(Services services, QWidget& screen)
    : QObject(&screen)
    , manualSync_(services.manualSync)
    , resolution_(services.resolution)
    , sessions_(services.sessions)
    , gate_(services.legal)
    , data_(&services.data)
    , refreshSyncAlerts_(std::move(services.refreshSyncAlerts))
    , screen_(&screen)
{
}

// Empty when there is no controller, when it has been destroyed, or when it holds no pending
// decision.
std::optional<LibraryResolutionContext> WorkspaceSyncActions::contextFromSharedState() const
{
    if (!resolution_ || !resolution_->state()) {
        return std::nullopt;
    }
    const SyncResolutionState& state = *resolution_->state();
    return LibraryResolutionContext{state.localContent, state.state, state.userEmail};
}

// The outcome carries no e-mail address here, so it comes from the session, if there is a session
// manager.
LibraryResolutionContext WorkspaceSyncActions::contextFromOutcome(const ManualSyncOutcome& outcome) const
{
    std::optional<QString> email;
    if (sessions_ != nullptr) {
        email = sessions_->userEmail();
    }
    return LibraryResolutionContext{outcome.localContent, outcome.state, email};
}

QCoro::Task<> WorkspaceSyncActions::syncNow()
{
    // These copies live in the coroutine's frame and outlast this object. Reading the member
    // screen_ after a wait would already need the object to exist.
    const QPointer<WorkspaceSyncActions> self(this);
    const QPointer<QWidget> screen = screen_;
    QCoro::Task<bool> passing = gate_.ensure(QStringLiteral("Legal terms must be accepted before syncing."), screen);
    const bool allowed = co_await std::move(passing);
    if (!self || !screen || !allowed) {
        co_return;
    }
    ManualSyncOutcome outcome;
    try {
        QCoro::Task<ManualSyncOutcome> syncing = manualSync_.syncNow();
        outcome = co_await std::move(syncing);
    } catch (...) {
        // The run itself never fails; only reading the outbox afterwards can.
        const QString why = exceptionText(std::current_exception());
        AppLogger::instance().warning(QStringLiteral("manual sync failed"), QStringLiteral("sync"),
                                      LogDetails::object(), why);
        // The failure is logged even if the screen has gone; the toast needs both the object and
        // the screen.
        if (self && screen) {
            showAppToast(screen, QStringLiteral("Unable to sync: ") + why, AppToastTone::error);
        }
        co_return;
    }
    if (!self || !screen) {
        co_return;
    }
    // Comes before the branch below, so the alerts are refreshed whether the run ends in the
    // dialog or in a toast.
    if (refreshSyncAlerts_) {
        refreshSyncAlerts_();
    }
    const bool sourceChoice = ManualSyncOutcomeMessage::needsSourceChoice(outcome);
    if (sourceChoice || ManualSyncOutcomeMessage::needsRecovery(outcome)) {
        // The shared decision takes precedence, and the outcome of this run fills in when there is
        // none. If the outcome asks for both a source choice and recovery, the source choice wins.
        const LibraryResolutionContext context = contextFromSharedState().value_or(contextFromOutcome(outcome));
        QCoro::Task<> resolving = resolve(
            sourceChoice ? SyncResolutionStateReason::sourceChoice : SyncResolutionStateReason::syncRecovery, context);
        co_await std::move(resolving);
        co_return;
    }
    const AppToastTone tone = ManualSyncOutcomeMessage::tone(outcome);
    const QString message = ManualSyncOutcomeMessage::text(outcome);
    // A stopped run is logged whatever its tone, so a disposition such as blockedLegal leaves a
    // trace even if its toast is not an error.
    if (tone == AppToastTone::error || syncStoppedMessage(outcome.disposition).has_value()) {
        AppLogger::instance().warning(QStringLiteral("manual sync did not finish"), QStringLiteral("sync"),
                                      LogDetails::object({{"message", message.toStdString()}}));
    }
    showAppToast(screen, message, tone);
}

QCoro::Task<> WorkspaceSyncActions::openPausedSyncResolution()
{
    if (!resolution_ || !resolution_->state()) {
        co_return;
    }
    const SyncResolutionStateReason reason = resolution_->state()->reason;
    // The dereference relies on the check above: there is no wait in between, so the state is
    // still there. Reason and context are passed as copies, as the shared state may change while
    // the dialog is open.
    QCoro::Task<> resolving = resolve(reason, *contextFromSharedState());
    co_await std::move(resolving);
}

// Both parameters are taken by value, because references could dangle once the coroutine is
// suspended. An empty answer from the dialog ends the flow with nothing changed.
QCoro::Task<> WorkspaceSyncActions::resolve(SyncResolutionStateReason reason, LibraryResolutionContext context)
{
    const QPointer<WorkspaceSyncActions> self(this);
    const QPointer<QWidget> screen = screen_;
    if (!screen) {
        co_return;
    }
    QCoro::Task<std::optional<SyncRepairDialogAction>> asking =
        LibraryResolutionDialog::ask(screen, reason, std::move(context));
    const std::optional<SyncRepairDialogAction> choice = co_await std::move(asking);
    if (!self || !screen || !choice || !data_) {
        co_return;
    }
    // Kept in the frame so that the data actions can be checked again after the gate's wait, and
    // called without going through this object.
    const QPointer<WorkspaceDataActions> data = data_;
    // Both repairs reach the cloud, so they pass the same gate as "Sync now".
    if (*choice == SyncRepairDialogAction::useLocalLibraryAsCloud ||
        *choice == SyncRepairDialogAction::replaceLibraryFromCloud) {
        QCoro::Task<bool> passing =
            gate_.ensure(QStringLiteral("Legal terms must be accepted before syncing."), screen);
        const bool allowed = co_await std::move(passing);
        if (!self || !screen || !data || !allowed) {
            co_return;
        }
    }
    // No member is used from here on, so the waits below need no further check of this object. A
    // backup and staying offline come here without passing the gate.
    switch (*choice) {
    case SyncRepairDialogAction::useLocalLibraryAsCloud: {
        QCoro::Task<> repairing = data->useLocalLibraryAsCloud();
        co_await std::move(repairing);
        break;
    }
    case SyncRepairDialogAction::replaceLibraryFromCloud: {
        QCoro::Task<> replacing = data->replaceLibraryFromCloud();
        co_await std::move(replacing);
        break;
    }
    case SyncRepairDialogAction::createBackup: {
        QCoro::Task<> backingUp = data->backupData();
        co_await std::move(backingUp);
        break;
    }
    case SyncRepairDialogAction::keepWorkingOffline:
        // The screen was checked after the last wait, so it can be used here. The toast stays for
        // 10 seconds.
        showAppToast(screen, QStringLiteral("Sync is paused. Use Sync Now when you are ready to resolve it."),
                     AppToastTone::info, 10000);
        break;
    }
}

} // namespace quillory
