/*
 * Turns a project's task records into the list to show: records are filtered by project and
 * status, ordered, and, when status grouping is on, regrouped with pinned tasks first and then one
 * block per status. The filter runs before the ordering, so an explicit order cannot bring back a
 * task that was filtered out. The functions hold no state between calls and return copies, leaving
 * the caller's records untouched.
 */
#include "application/notepad/notepad_conversation_projection.h"

#include "core/dialog_status.h"
#include "core/utils/time_utils.h"
#include "domain/ordering/conversation_list_ordering.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace quillory {
namespace {

// The order of the status blocks of the workspace's task list.
QStringList statusBlockOrder()
{
    return {DialogStatus::executing, DialogStatus::open, DialogStatus::draft, DialogStatus::done,
            DialogStatus::rejected};
}

// Walks the order rather than the records, so a record whose id is not listed is dropped, and a
// listed id without a record is skipped. With records a, b, c and the order c, x, c, a the result
// is c, a.
std::vector<ConversationListOrderRecord> inExplicitOrder(const std::vector<ConversationListOrderRecord>& records,
                                                         const QStringList& order)
{
    QHash<QString, const ConversationListOrderRecord*> byId;
    for (const ConversationListOrderRecord& record : records) {
        // The map points into `records`, which must stay unchanged until the copies are made
        // below.
        byId.insert(record.id, &record);
    }
    std::vector<ConversationListOrderRecord> ordered;
    QSet<QString> taken;
    for (const QString& id : order) {
        if (taken.contains(id)) {
            continue;
        }
        taken.insert(id);
        const auto found = byId.constFind(id);
        if (found != byId.constEnd()) {
            ordered.push_back(**found);
        }
    }
    return ordered;
}

} // namespace

// Latest completion first, then latest activity, then title regardless of case. The id settles
// what is left, so two records with different ids never tie and the sorted order does not depend
// on the order they came in.
bool NotepadConversationProjection::precedesInDoneOrder(const ConversationListOrderRecord& left,
                                                        const ConversationListOrderRecord& right)
{
    if (left.effectiveCompletedAt() != right.effectiveCompletedAt()) {
        return left.effectiveCompletedAt() > right.effectiveCompletedAt();
    }
    if (left.effectiveLastActivityAt() != right.effectiveLastActivityAt()) {
        return left.effectiveLastActivityAt() > right.effectiveLastActivityAt();
    }
    const QString leftTitle = left.derivedTitle.toLower();
    const QString rightTitle = right.derivedTitle.toLower();
    if (leftTitle != rightTitle) {
        return leftTitle < rightTitle;
    }
    return left.id < right.id;
}

std::vector<ConversationListOrderRecord> NotepadConversationProjection::resolve(
    const std::vector<ConversationListOrderRecord>& records, const WorkspaceSidebarQuickActionModeViewState& viewState,
    const std::optional<QStringList>& explicitOrder, const std::optional<QString>& projectId,
    bool statusSeparatorsShown, const ConversationStatusFilter& statusFilter)
{
    std::vector<ConversationListOrderRecord> kept;
    for (const ConversationListOrderRecord& record : records) {
        if ((!projectId || record.projectId == *projectId) && statusFilter.isSelected(record.status)) {
            kept.push_back(record);
        }
    }
    std::vector<ConversationListOrderRecord> ordered =
        explicitOrder ? inExplicitOrder(kept, *explicitOrder)
                      : ConversationListOrdering::order(kept, viewState.isPriorityGroupingEnabled
                                                                  ? ConversationListOrderingMode::repository
                                                                  : ConversationListOrderingMode::classic);
    // Without status grouping, collapsed statuses and days have no effect.
    if (!viewState.isStatusGroupingEnabled) {
        return ordered;
    }

    // The filter above lets only the five statuses through (a filter selects nothing else), so
    // every task that is not pinned falls into one of their blocks.
    std::vector<ConversationListOrderRecord> result;
    const QStringList statusOrder = statusBlockOrder();
    QHash<QString, std::vector<ConversationListOrderRecord>> groups;
    for (ConversationListOrderRecord& record : ordered) {
        // Pinned tasks skip the blocks, so collapsing a status or a day never hides them.
        if (record.pinned) {
            result.push_back(std::move(record));
            continue;
        }
        // Appending in list order keeps that order inside each block.
        groups[record.status].push_back(std::move(record));
    }
    const QSet<QString> collapsedDays(viewState.collapsedDoneDayKeys.begin(), viewState.collapsedDoneDayKeys.end());
    for (const QString& status : statusOrder) {
        auto found = groups.find(status);
        if (found == groups.end()) {
            continue;
        }
        // A collapsed status hides its block only while separators are shown; otherwise its tasks
        // stay listed.
        if (statusSeparatorsShown && viewState.collapsedStatuses.contains(status)) {
            continue;
        }
        std::vector<ConversationListOrderRecord>& group = *found;
        // Here completion order replaces even an explicit order within the block. With priority
        // grouping on, the block keeps the order it had and collapsed days are ignored.
        if (status == QLatin1String("DONE") && !viewState.isPriorityGroupingEnabled) {
            std::stable_sort(group.begin(), group.end(), precedesInDoneOrder);
            std::erase_if(group, [&collapsedDays](const ConversationListOrderRecord& record) {
                return collapsedDays.contains(time_utils::calendarDayKey(record.effectiveCompletedAt()));
            });
        }
        std::move(group.begin(), group.end(), std::back_inserter(result));
    }
    return result;
}

} // namespace quillory
