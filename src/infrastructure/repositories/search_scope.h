#pragma once

#include "domain/schema/sql_value.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quillory {

// Which tasks a prompt or task search looks at: one project or all, a set of tasks or all. The
// set is bound as one JSON array, so a scope of any size is one parameter of one statement.
struct SearchScope {
    std::optional<QString> projectId;
    // Cleaned by ConversationIdScope::normalize; an empty set searches nothing.
    std::optional<QStringList> conversationIds;

    bool isEmptySet() const { return conversationIds && conversationIds->isEmpty(); }
    SqlValue projectValue() const;
    SqlValue conversationIdsValue() const;

    // The lines that narrow tasks `c` to the scope: the project in parameter ?projectParameter,
    // the JSON array of task ids in ?idsParameter (either NULL for no narrowing).
    static void appendFilter(QStringList& lines, int projectParameter, int idsParameter);
};

} // namespace quillory
