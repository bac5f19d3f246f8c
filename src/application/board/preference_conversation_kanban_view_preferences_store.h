#pragma once

#include "application/board/conversation_kanban_view_preferences_store.h"

#include <QString>

namespace quillory {

class PreferenceStore;

// The board's view state as one JSON object text under "workspace.kanbanViewState". Versions
// before it kept the layout alone under "workspace.kanbanGrouping" and "workspace.kanbanSort";
// those two are read only to seed a state that is missing or unreadable, and never written.
class PreferenceConversationKanbanViewPreferencesStore final : public ConversationKanbanViewPreferencesStore {
public:
    static inline const QString viewStateKey = QStringLiteral("workspace.kanbanViewState");
    static inline const QString legacyGroupingKey = QStringLiteral("workspace.kanbanGrouping");
    static inline const QString legacySortKey = QStringLiteral("workspace.kanbanSort");

    explicit PreferenceConversationKanbanViewPreferencesStore(PreferenceStore& preferences)
        : preferences_(preferences)
    {
    }

    ConversationKanbanViewState read() override;
    void write(const ConversationKanbanViewState& state) override;

private:
    ConversationKanbanViewState seed() const;

    PreferenceStore& preferences_;
};

} // namespace quillory
