#pragma once

#include "domain/records/local_sync_types.h"

#include <QSet>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillory {

class WriteContext;

// Writes the server's snapshot of a project, task, prompt or snippet over the local row under the
// server's id, then keeps what depends on it current (a task's summary, the full-text rows).
// Columns the server does not own (a task's archive flag and summary, a prompt's current version
// number, a snippet's usage) keep their local values, or their defaults on a new row. A field that
// breaks its reading rule is a FormatError before anything is written.
class CanonicalSnapshotWriter {
public:
    CanonicalSnapshotWriter() = delete;

    // Answers the owners of every row it wrote (RowOwner): the task for a task, the former and the
    // new task for a prompt, the project for a project; none for a snippet. Throws ArgumentError
    // for any other entity type.
    static std::optional<QSet<QString>> write(WriteContext& context, SyncEntityType entityType, const QString& entityId,
                                              const nlohmann::ordered_json& snapshot);

    // The derived title of a task whose snapshot carries `title`.
    static QString derivedTitle(const std::optional<QString>& title);

private:
    static void writeProject(WriteContext& context, const QString& id, const nlohmann::ordered_json& snapshot);
    static void writeConversation(WriteContext& context, const QString& id, const nlohmann::ordered_json& snapshot);
    static QSet<QString> writeDialog(WriteContext& context, const QString& id, const nlohmann::ordered_json& snapshot);
    static void writeSnippet(WriteContext& context, const QString& id, const nlohmann::ordered_json& snapshot);
};

} // namespace quillory
