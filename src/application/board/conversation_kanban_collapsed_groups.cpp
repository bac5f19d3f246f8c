/*
 * Edits the ordered list of collapsed group ids. Newly collapsed ids go to the end, and those that
 * stay keep their places.
 */
#include "application/board/conversation_kanban_collapsed_groups.h"

namespace quillory {

QStringList ConversationKanbanCollapsedGroups::toggle(const QString& id)
{
    if (!ids_.removeOne(id)) {
        ids_.append(id);
    }
    return ids_;
}

std::optional<QStringList> ConversationKanbanCollapsedGroups::collapseAll(const QStringList& ids)
{
    if (ids.isEmpty()) {
        return std::nullopt;
    }
    // Ids outside `ids` go first, then the missing ones are appended: with B and X collapsed and A
    // and B given, the result is B, A.
    ids_.removeIf([&ids](const QString& id) { return !ids.contains(id); });
    for (const QString& id : ids) {
        if (!ids_.contains(id)) {
            ids_.append(id);
        }
    }
    return ids_;
}

std::optional<QStringList> ConversationKanbanCollapsedGroups::expandAll(const QStringList& ids)
{
    if (ids_.isEmpty() || ids.isEmpty()) {
        return std::nullopt;
    }
    ids_.removeIf([&ids](const QString& id) { return ids.contains(id); });
    return ids_;
}

void ConversationKanbanCollapsedGroups::adopt(const QStringList& given, const QSet<QString>& active)
{
    QStringList kept;
    for (const QString& id : given) {
        if (active.contains(id)) {
            kept.append(id);
        }
    }
    // The comparison ignores order, so when the board hands back the same groups in another order,
    // the order held here stays.
    const QSet<QString> keptSet(kept.begin(), kept.end());
    if (keptSet == asSet()) {
        ids_.removeIf([&active](const QString& id) { return !active.contains(id); });
    } else {
        ids_ = kept;
    }
}

} // namespace quillory
