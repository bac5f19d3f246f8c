#pragma once

#include <QString>

namespace quillory {

// The names a write gives the owners of the rows it changed and a watch gives those whose rows it
// reads (WriteContext::nameOwners, WatchedTables). A task owns its row and its prompts' rows with
// what hangs off them (tags given, versions, attachments, full-text and sync bookkeeping rows); a
// project owns its row and its own bookkeeping rows, not its tasks'.
class RowOwner {
public:
    RowOwner() = delete;

    static QString conversation(const QString& id) { return QStringLiteral("conversation:") + id; }
    static QString project(const QString& id) { return QStringLiteral("project:") + id; }
};

} // namespace quillory
