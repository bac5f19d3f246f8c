#pragma once

#include "core/conversation_status_filter.h"

#include <QString>

#include <optional>

namespace quillory {

// What the board narrows its tasks to: a project (none for all), the selected statuses and the
// search text as typed.
struct ConversationKanbanFilters {
    ConversationStatusFilter statusFilter = ConversationStatusFilter::all();
    std::optional<QString> projectId;
    QString query;

    // The query with line breaks and runs of white space made one space, trimmed.
    QString normalizedQuery() const;
    // A query of white space alone is no query.
    bool hasQuery() const { return !normalizedQuery().isEmpty(); }
    bool hasStatusFilter() const { return statusFilter.isFiltering(); }

    bool operator==(const ConversationKanbanFilters&) const = default;
};

} // namespace quillory
