#pragma once

#include "application/services/sync/sync_resolution_state_controller.h"
#include "presentation/legal/cloud_action_legal_gate.h"
#include "presentation/workspace/sync/library_resolution_context.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace quillory {

class AuthSessionManager;
class ManualSyncService;
struct ManualSyncOutcome;
class WorkspaceDataActions;

// The workspace's "Sync now" and the decision of a paused sync. A manual sync
// passes the legal gate first, runs once, and then tells its outcome in one
// toast, or, when sync waits for the user's decision, asks it in the library
// resolution dialog, whose choices start the data actions' repairs or backup or
// leave sync paused. The paused-sync banner opens the same dialog. Every flow
// stops quietly once the screen has gone.
class WorkspaceSyncActions final : public QObject {
    Q_OBJECT

public:
    struct Services {
        ManualSyncService& manualSync;
        // The shared decision sync waits for; may be absent.
        SyncResolutionStateController* resolution = nullptr;
        // Whose e-mail the dialog names when the decision has none; may be absent.
        AuthSessionManager* sessions = nullptr;
        CloudActionLegalGate::Services legal;
        WorkspaceDataActions& data;
        // Looks the unresolved sync alerts up again, after every manual sync.
        std::function<void()> refreshSyncAlerts;
    };

    WorkspaceSyncActions(Services services, QWidget& screen);

    // The gate every cloud action the user starts passes first (also the account
    // deletion request).
    CloudActionLegalGate& legalGate() { return gate_; }

    QCoro::Task<> syncNow();
    // "Resolve sync" on the paused-sync banner: the dialog for the decision sync
    // waits for.
    QCoro::Task<> openPausedSyncResolution();
    // The dialog, then the chosen action.
    QCoro::Task<> resolve(SyncResolutionStateReason reason, LibraryResolutionContext context);

private:
    std::optional<LibraryResolutionContext> contextFromSharedState() const;
    LibraryResolutionContext contextFromOutcome(const ManualSyncOutcome& outcome) const;

    ManualSyncService& manualSync_;
    QPointer<SyncResolutionStateController> resolution_;
    AuthSessionManager* sessions_;
    CloudActionLegalGate gate_;
    QPointer<WorkspaceDataActions> data_;
    std::function<void()> refreshSyncAlerts_;
    QPointer<QWidget> screen_;
};

} // namespace quillory
