/*
 * Holds the live filter, grouping and collapse choices next to the defaults they can be reset to.
 * The constructor fixes the defaults, the setters and toggles change the live values, and
 * toSaved() and restoreFrom() carry the live values to and from a view-state record, leaving the
 * defaults out. Both collapsed lists must stay free of duplicates, because removal takes out a
 * single occurrence; toggleMember() and distinctInOrder() keep them so.
 */
#include "application/workspace/sidebar/workspace_sidebar_quick_action_mode_state.h"

namespace quillory {
namespace {

// removeOne() reports whether it found the value, so one call both tests and removes. Toggling b
// in [a, b, c] gives [a, c]; toggling it again gives [a, c, b], at the end and not in its old
// place.
void toggleMember(QStringList& set, const QString& value)
{
    if (!set.removeOne(value)) {
        set.append(value);
    }
}

// Keeps the first occurrence of each value, so [a, b, a] becomes [a, b]. A duplicate let in from a
// saved state would survive one removeOne() and leave its group collapsed after an expand.
QStringList distinctInOrder(const QStringList& values)
{
    QStringList distinct;
    for (const QString& value : values) {
        if (!distinct.contains(value)) {
            distinct.append(value);
        }
    }
    return distinct;
}

} // namespace

WorkspaceSidebarQuickActionModeState WorkspaceSidebarQuickActionModeState::normalDefaults()
{
    return WorkspaceSidebarQuickActionModeState(ConversationStatusFilter::all(), true);
}

WorkspaceSidebarQuickActionModeState WorkspaceSidebarQuickActionModeState::searchDefaults()
{
    return WorkspaceSidebarQuickActionModeState(ConversationStatusFilter::all(), false);
}

// The parameter is copied into the default first and moved into the live filter second. Members
// initialise in declaration order, so defaultStatusFilter_ has to stay declared before
// statusFilter_, or the copy would read a moved-from value.
WorkspaceSidebarQuickActionModeState::WorkspaceSidebarQuickActionModeState(ConversationStatusFilter defaultStatusFilter,
                                                                           bool defaultStatusGroupingEnabled)
    : defaultStatusFilter_(defaultStatusFilter)
    , defaultStatusGroupingEnabled_(defaultStatusGroupingEnabled)
    , statusFilter_(std::move(defaultStatusFilter))
    , isStatusGroupingEnabled_(defaultStatusGroupingEnabled)
{
}

void WorkspaceSidebarQuickActionModeState::resetToDefaults()
{
    statusFilter_ = defaultStatusFilter_;
    isStatusGroupingEnabled_ = defaultStatusGroupingEnabled_;
    // Priority grouping has no stored default; false matches its member initialiser.
    isPriorityGroupingEnabled_ = false;
    collapsedStatuses_.clear();
    collapsedDoneDayKeys_.clear();
}

bool WorkspaceSidebarQuickActionModeState::setStatusFilter(const ConversationStatusFilter& filter)
{
    if (filter == statusFilter_) {
        return false;
    }
    statusFilter_ = filter;
    return true;
}

bool WorkspaceSidebarQuickActionModeState::setStatusGroupingEnabled(bool enabled)
{
    if (enabled == isStatusGroupingEnabled_) {
        return false;
    }
    isStatusGroupingEnabled_ = enabled;
    if (!enabled) {
        collapsedStatuses_.clear();
        collapsedDoneDayKeys_.clear();
    }
    return true;
}

bool WorkspaceSidebarQuickActionModeState::setPriorityGroupingEnabled(bool enabled)
{
    if (enabled == isPriorityGroupingEnabled_) {
        return false;
    }
    isPriorityGroupingEnabled_ = enabled;
    return true;
}

void WorkspaceSidebarQuickActionModeState::toggleCollapsedStatus(const QString& status)
{
    toggleMember(collapsedStatuses_, status);
}

void WorkspaceSidebarQuickActionModeState::toggleCollapsedDoneDay(const QString& dayKey)
{
    toggleMember(collapsedDoneDayKeys_, dayKey);
}

// Unlike the toggle, this never collapses a group: a status that is not in the list stays out and
// the result is false.
bool WorkspaceSidebarQuickActionModeState::expandCollapsedStatus(const QString& status)
{
    return collapsedStatuses_.removeOne(status);
}

bool WorkspaceSidebarQuickActionModeState::expandCollapsedDoneDay(const QString& dayKey)
{
    return collapsedDoneDayKeys_.removeOne(dayKey);
}

WorkspaceSidebarQuickActionModeViewState WorkspaceSidebarQuickActionModeState::toSaved() const
{
    return WorkspaceSidebarQuickActionModeViewState{
        .selectedStatuses = statusFilter_.statuses(),
        .isStatusGroupingEnabled = isStatusGroupingEnabled_,
        .isPriorityGroupingEnabled = isPriorityGroupingEnabled_,
        .collapsedStatuses = collapsedStatuses_,
        .collapsedDoneDayKeys = collapsedDoneDayKeys_,
    };
}

void WorkspaceSidebarQuickActionModeState::restoreFrom(const WorkspaceSidebarQuickActionModeViewState& saved)
{
    statusFilter_ = saved.statusFilter();
    // Assigned before the collapsed lists, which read the restored flag below.
    isStatusGroupingEnabled_ = saved.isStatusGroupingEnabled;
    isPriorityGroupingEnabled_ = saved.isPriorityGroupingEnabled;
    // Collapsed groups only exist in the grouped list.
    collapsedStatuses_ = isStatusGroupingEnabled_ ? distinctInOrder(saved.collapsedStatuses) : QStringList();
    collapsedDoneDayKeys_ = isStatusGroupingEnabled_ ? distinctInOrder(saved.collapsedDoneDayKeys) : QStringList();
}

} // namespace quillory
