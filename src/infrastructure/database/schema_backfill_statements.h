#pragma once

#include <QString>

namespace quillory {

// The statements with which an upgrade recomputes columns that newer schema versions derive from
// a task's prompts. Each is one UPDATE over all tasks; which branches it has depends on the tables
// the file has, so that an old file lacking one still upgrades.
class SchemaBackfillStatements {
public:
    SchemaBackfillStatements() = delete;

    // Each task takes the status of its prompt of lowest rank (EXECUTING, OPEN, DRAFT, DONE,
    // REJECTED; an unknown status ranks like OPEN), the latest updated winning a tie; a task
    // without prompts keeps its status, or gets OPEN when it has none.
    static QString conversationStatuses();
    // Derived title, preview (the latest prompt's trimmed text, else its attachment names) and
    // prompt counts.
    static QString conversationSummaries(bool hasDialogs, bool hasAttachments);
    // A DONE task whose prompts are all DONE completes with the latest of them; any other DONE
    // task with its last activity; every other task has no completion time.
    static QString conversationCompletedAt(bool hasDialogs);
};

} // namespace quillory
