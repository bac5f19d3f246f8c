#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

namespace quillory {

class SyncConflictOperations;
class WorkspaceWork;

// Whether at least one sync alert needs the user, which decides whether the drawer offers its
// "Sync alerts" entry. Each refresh asks the conflict service again; only the latest refresh may
// change the answer (an earlier one that ends last leaves no trace), and a failed one keeps it.
class SyncAlertsIndicator final : public QObject {
    Q_OBJECT

public:
    SyncAlertsIndicator(SyncConflictOperations& conflicts, WorkspaceWork& work, QObject* parent = nullptr);

    bool hasVisibleSyncAlerts() const { return hasVisibleSyncAlerts_; }
    // Starts a refresh, counted with the workspace's work; never fails.
    void refresh();
    // The same, for a caller that waits for the answer.
    QCoro::Task<> refreshNow();

signals:
    void changed();

private:
    SyncConflictOperations& conflicts_;
    WorkspaceWork& work_;
    bool hasVisibleSyncAlerts_ = false;
    int generation_ = 0;
};

} // namespace quillory
