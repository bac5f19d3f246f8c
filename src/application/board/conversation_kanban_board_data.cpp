#include "application/board/conversation_kanban_board_data.h"

namespace quillory {

ConversationKanbanSectionData
ConversationKanbanSectionData::make(QString id, QString label, std::vector<ConversationKanbanSectionEntryData> entries)
{
    int count = 0;
    for (const ConversationKanbanSectionEntryData& entry : entries) {
        if (const auto* group = std::get_if<ConversationKanbanDateGroupEntryData>(&entry)) {
            count += int(group->summaries.size());
        } else {
            ++count;
        }
    }
    return {.id = std::move(id), .label = std::move(label), .count = count, .entries = std::move(entries)};
}

} // namespace quillory
