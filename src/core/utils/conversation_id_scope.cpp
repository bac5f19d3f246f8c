/*
 * Cleans a list of ids and compares two such lists, keeping "no list" apart from an empty one
 * throughout.
 */
#include "core/utils/conversation_id_scope.h"

#include <QSet>

#include <algorithm>

namespace quillory {

std::optional<QStringList> ConversationIdScope::normalize(const std::optional<QStringList>& ids)
{
    if (!ids) {
        return std::nullopt;
    }
    QStringList cleaned;
    QSet<QString> seen;
    for (const QString& id : *ids) {
        const QString trimmed = id.trimmed();
        if (!trimmed.isEmpty() && !seen.contains(trimmed)) {
            seen.insert(trimmed);
            cleaned << trimmed;
        }
    }
    return cleaned;
}

bool ConversationIdScope::sameScope(const std::optional<QStringList>& left, const std::optional<QStringList>& right)
{
    if (!left || !right) {
        return !left && !right;
    }
    // Equal sizes plus a one-way membership test prove equality only when neither list repeats an
    // id, so both should come from normalize(): {a, b} against {a, a} would pass.
    if (left->size() != right->size()) {
        return false;
    }
    const QSet<QString> members(left->begin(), left->end());
    return std::all_of(right->begin(), right->end(), [&members](const QString& id) { return members.contains(id); });
}

} // namespace quillory
