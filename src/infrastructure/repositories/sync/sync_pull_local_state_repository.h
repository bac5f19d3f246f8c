#pragma once

#include <QString>

namespace quillory {

class SqliteConnection;

// Whether unsent local work lies below a task or project that a remote delete is about to take.
// Descendants are found only through the rows of conversations and dialogs.
class SyncPullLocalStateRepository {
public:
    SyncPullLocalStateRepository() = delete;

    // A prompt of the task is dirty (and not pending delete), or has a queued change other than a delete.
    static bool conversationHasDirtyDialog(SqliteConnection& connection, const QString& conversationId);
    // The same for the project's tasks and their prompts.
    static bool projectHasDirtyDescendant(SqliteConnection& connection, const QString& projectId);
};

} // namespace quillory
