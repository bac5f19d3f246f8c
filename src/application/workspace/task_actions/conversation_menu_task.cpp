/*
 * Turns a stored conversation row into the plain values a task menu shows, filling in for absent
 * optional columns and normalizing the priority on the way.
 */
#include "application/workspace/task_actions/conversation_menu_task.h"

#include "core/conversation_priority.h"
#include "core/utils/text_normalizer.h"

namespace quillory {

ConversationMenuTask ConversationMenuTask::fromConversation(const Conversation& row)
{
    // A missing title becomes an empty one, so the single test below sends both none and blank to
    // derivedTitle.
    const QString explicitTitle = row.title.value_or(QString());
    return ConversationMenuTask{
        .id = row.id,
        .projectId = row.projectId,
        .status = row.status,
        .title = TextNormalizer::hasMeaningfulText(explicitTitle) ? explicitTitle : row.derivedTitle,
        .taskNotes = row.taskNotes.value_or(QString()),
        .pinned = row.pinned,
        .priority = ConversationPriority::normalize(row.priority),
        .dialogCount = row.dialogCount,
    };
}

} // namespace quillory
