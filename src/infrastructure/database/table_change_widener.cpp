/*
 * Computes which tables a write affected by walking the delete rules breadth-first from the tables
 * it deleted from.
 */
#include "infrastructure/database/table_change_widener.h"

#include <QStringList>

namespace quillory {

TableChangeWidener::TableChangeWidener(std::vector<DeletePropagationRule> rules)
    : rules_(std::move(rules))
{
}

QSet<QString> TableChangeWidener::widen(const QHash<QString, TableChangeKind>& changes) const
{
    QSet<QString> changed;
    // Kept apart from `changed`: a table that was only updated may still be reached by a rule, and
    // must then be followed as a delete.
    QSet<QString> deleting;
    QStringList pending;
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) {
        changed.insert(it.key());
        if (it.value() == TableChangeKind::deleted || it.value() == TableChangeKind::unknown) {
            deleting.insert(it.key());
            pending.append(it.key());
        }
    }
    // Each table is followed once, so cyclic rules end.
    while (!pending.isEmpty()) {
        const QString table = pending.takeFirst();
        for (const DeletePropagationRule& rule : rules_) {
            if (rule.fromTable != table || deleting.contains(rule.toTable)) {
                continue;
            }
            // Marked before it is queued, so with rules A to B and B to A, a delete in A visits
            // each table once.
            deleting.insert(rule.toTable);
            changed.insert(rule.toTable);
            pending.append(rule.toTable);
        }
    }
    return changed;
}

} // namespace quillory
