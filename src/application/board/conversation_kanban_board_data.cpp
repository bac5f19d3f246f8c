/*
 * Compares board data by the content of its tasks rather than by their handles, and builds
 * sections with their task count. The entry comparisons go through the two shared helpers, so a
 * board whose records were read anew can still equal the one before it.
 */
#include "application/board/conversation_kanban_board_data.h"

#include <algorithm>

namespace quillory {

bool sameKanbanTask(const ConversationSummary* a, const ConversationSummary* b)
{
    // The same address, or null on both sides, answers at once without comparing fields; a null
    // never equals a record.
    return a == b || (a != nullptr && b != nullptr && *a == *b);
}

bool sameKanbanTasks(const ConversationKanbanTasks& a, const ConversationKanbanTasks& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const ConversationKanbanTask& x, const ConversationKanbanTask& y) {
                          return sameKanbanTask(x.get(), y.get());
                      });
}

bool ConversationKanbanConversationEntryData::operator==(const ConversationKanbanConversationEntryData& other) const
{
    return sameKanbanTask(summary.get(), other.summary.get());
}

bool ConversationKanbanDateGroupEntryData::operator==(const ConversationKanbanDateGroupEntryData& other) const
{
    return id == other.id && label == other.label && sameKanbanTasks(summaries, other.summaries);
}

ConversationKanbanSectionData
ConversationKanbanSectionData::make(QString id, QString label, std::vector<ConversationKanbanSectionEntryData> entries)
{
    int count = 0;
    for (const ConversationKanbanSectionEntryData& entry : entries) {
        // Two cards and a day group of three tasks give a count of 5, from three entries.
        if (const auto* group = std::get_if<ConversationKanbanDateGroupEntryData>(&entry)) {
            count += int(group->summaries.size());
        } else {
            ++count;
        }
    }
    return {.id = std::move(id), .label = std::move(label), .count = count, .entries = std::move(entries)};
}

} // namespace quillory
