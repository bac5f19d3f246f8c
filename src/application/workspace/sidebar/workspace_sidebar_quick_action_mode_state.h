#pragma once

#include "application/workspace/view_state/workspace_sidebar_quick_action_mode_view_state.h"
#include "core/conversation_status_filter.h"

#include <QStringList>

namespace quillory {

// One live set of the sidebar's quick actions: the status filter, the two groupings and the
// collapsed groups. The collapsed statuses and day keys are sets kept in insertion order. Each
// change returns whether anything changed.
class WorkspaceSidebarQuickActionModeState {
public:
    // All statuses, status grouping on, priority grouping off: what the sidebar starts with.
    static WorkspaceSidebarQuickActionModeState normalDefaults();
    // All statuses, both groupings off: what every search starts with.
    static WorkspaceSidebarQuickActionModeState searchDefaults();

    WorkspaceSidebarQuickActionModeState(ConversationStatusFilter defaultStatusFilter,
                                         bool defaultStatusGroupingEnabled);

    const ConversationStatusFilter& statusFilter() const { return statusFilter_; }
    bool isStatusGroupingEnabled() const { return isStatusGroupingEnabled_; }
    bool isPriorityGroupingEnabled() const { return isPriorityGroupingEnabled_; }
    const QStringList& collapsedStatuses() const { return collapsedStatuses_; }
    const QStringList& collapsedDoneDayKeys() const { return collapsedDoneDayKeys_; }

    void resetToDefaults();

    bool setStatusFilter(const ConversationStatusFilter& filter);
    // Turning status grouping off also expands every group: there are no groups left to collapse.
    bool setStatusGroupingEnabled(bool enabled);
    bool setPriorityGroupingEnabled(bool enabled);
    void toggleCollapsedStatus(const QString& status);
    void toggleCollapsedDoneDay(const QString& dayKey);
    bool expandCollapsedStatus(const QString& status);
    bool expandCollapsedDoneDay(const QString& dayKey);

    WorkspaceSidebarQuickActionModeViewState toSaved() const;
    void restoreFrom(const WorkspaceSidebarQuickActionModeViewState& saved);

private:
    ConversationStatusFilter defaultStatusFilter_;
    bool defaultStatusGroupingEnabled_;
    ConversationStatusFilter statusFilter_;
    bool isStatusGroupingEnabled_;
    bool isPriorityGroupingEnabled_ = false;
    QStringList collapsedStatuses_;
    QStringList collapsedDoneDayKeys_;
};

} // namespace quillory
