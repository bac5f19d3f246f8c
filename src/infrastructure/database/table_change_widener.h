#pragma once

#include "infrastructure/database/delete_propagation_rule.h"
#include "infrastructure/database/table_change_kind.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <vector>

namespace quillory {

// Turns the changes a write declared into the set of tables whose watchers must re-read: every
// declared table, plus, for each delete or change of unknown kind, the tables its rules reach,
// followed again from there (the reached tables count as deletes themselves).
class TableChangeWidener {
public:
    explicit TableChangeWidener(std::vector<DeletePropagationRule> rules = {});

    QSet<QString> widen(const QHash<QString, TableChangeKind>& changes) const;

    const std::vector<DeletePropagationRule>& rules() const { return rules_; }

private:
    std::vector<DeletePropagationRule> rules_;
};

} // namespace quillory
