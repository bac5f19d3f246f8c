#pragma once

#include "core/conversation_status_filter.h"
#include "core/dialog_status.h"

#include <nlohmann/json.hpp>

#include <QStringList>

namespace quillory {

// One quick-action mode of the sidebar in its saved form. An empty `selectedStatuses` means all
// statuses; collapsed day groups are named by their calendar-day keys ("2025-03-07").
struct WorkspaceSidebarQuickActionModeViewState {
    QStringList selectedStatuses = DialogStatus::canonicalOrder();
    bool isStatusGroupingEnabled = false;
    bool isPriorityGroupingEnabled = false;
    QStringList collapsedStatuses;
    QStringList collapsedDoneDayKeys;

    // What a stored sidebar without its normal mode, or without its search mode, reads as. These
    // are not the defaults a fresh sidebar starts with; those belong to the quick-action controller.
    static WorkspaceSidebarQuickActionModeViewState savedNormalDefaults();
    static WorkspaceSidebarQuickActionModeViewState savedSearchDefaults();

    // All statuses when the list names none of the known statuses (empty, or only texts edited in
    // by hand), otherwise the known ones in canonical order.
    ConversationStatusFilter statusFilter() const;

    nlohmann::ordered_json toJson() const;
    // Reads each key on its own; a missing or unusable "selectedStatuses" reads as empty (all).
    static WorkspaceSidebarQuickActionModeViewState fromJson(const nlohmann::ordered_json& object);

    bool operator==(const WorkspaceSidebarQuickActionModeViewState&) const = default;
};

} // namespace quillory
