/*
 * Compares two readings of the task list in linear time, using a hash from id to position instead
 * of a nested search.
 */
#include "domain/models/conversation_summary_changes.h"

#include <QHash>

namespace quillory {

ConversationSummaryChanges ConversationSummaryChanges::between(const std::vector<ConversationSummary>& previous,
                                                               const std::vector<ConversationSummary>& next)
{
    ConversationSummaryChanges changes;
    // The keys are views into the ids held by `previous`, so that vector must stay unchanged while
    // the map is in use.
    QHash<QStringView, std::size_t> previousById;
    previousById.reserve(qsizetype(previous.size()));
    for (std::size_t index = 0; index < previous.size(); ++index) {
        previousById.insert(previous[index].id, index);
    }
    std::vector<bool> kept(previous.size(), false);
    for (const ConversationSummary& summary : next) {
        const auto found = previousById.constFind(summary.id);
        if (found == previousById.constEnd()) {
            changes.after.push_back(summary);
            continue;
        }
        // Marked even when the task is unchanged, since the last loop treats each unmarked
        // position as a task that has gone.
        kept[*found] = true;
        const ConversationSummary& was = previous[*found];
        if (!(was == summary)) {
            changes.before.push_back(was);
            changes.after.push_back(summary);
        }
    }
    for (std::size_t index = 0; index < previous.size(); ++index) {
        if (!kept[index]) {
            changes.before.push_back(previous[index]);
        }
    }
    return changes;
}

} // namespace quillory
