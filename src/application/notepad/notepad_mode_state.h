#pragma once

#include "application/notepad/notepad_task_bar_placement.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quillory {

// What notepad mode keeps across its entries and exits: the open tabs in tab order, the active
// tab, the tasks created in notepad mode (most recent first), the collapsed project groups (in
// the order they were collapsed) and where the task bar stands.
struct NotepadModeState {
    NotepadTaskBarPlacement taskBarPlacement = NotepadTaskBarPlacement::top;
    QStringList openConversationIds;
    std::optional<QString> activeConversationId;
    QStringList recentlyCreatedConversationIds;
    QStringList collapsedProjectIds;

    bool isOpen(const QString& conversationId) const { return openConversationIds.contains(conversationId); }

    bool operator==(const NotepadModeState&) const = default;
};

} // namespace quillory
