/*
 * Asks the conflict service for the unresolved conflicts and keeps one yes-or-no answer, whether
 * the list is non-empty. refresh() hands the refreshNow() coroutine to WorkspaceWork, while other
 * callers can await it themselves. changed() is emitted only when the answer flips.
 */
#include "application/sync_alerts/sync_alerts_indicator.h"

#include "application/services/sync/sync_conflict_operations.h"
#include "application/workspace/workspace_work.h"
#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"

#include <QPointer>

namespace quillory {

SyncAlertsIndicator::SyncAlertsIndicator(SyncConflictOperations& conflicts, WorkspaceWork& work, QObject* parent)
    : QObject(parent)
    , conflicts_(conflicts)
    , work_(work)
{
}

void SyncAlertsIndicator::refresh()
{
    work_.start(refreshNow());
}

QCoro::Task<> SyncAlertsIndicator::refreshNow()
{
    QPointer<SyncAlertsIndicator> self(this);
    const int generation = ++generation_;
    bool hasAlerts = hasVisibleSyncAlerts_;
    try {
        QCoro::Task<std::vector<ConflictStagingEntry>> listing = conflicts_.listUnresolvedConflicts();
        hasAlerts = !(co_await std::move(listing)).empty();
    } catch (...) {
        // The entry stays as it was; the alerts page reports a failed listing itself.
        AppLogger::instance().warning(QStringLiteral("sync alerts could not be counted"), QStringLiteral("sync"),
                                      LogDetails::object(), exceptionText(std::current_exception()));
        co_return;
    }
    // The null test comes first because the other two read members, which are gone if the object
    // was destroyed during the wait. With refreshes 1 and 2 running, number 1 finds generation_ at
    // 2 and leaves.
    if (self.isNull() || generation != generation_ || hasAlerts == hasVisibleSyncAlerts_) {
        co_return;
    }
    hasVisibleSyncAlerts_ = hasAlerts;
    emit changed();
}

} // namespace quillory
