#pragma once

#include "infrastructure/database/table_change_kind.h"

#include <QHash>
#include <QString>

namespace quillory {

class SqliteConnection;

// What a write closure sees on the worker: the connection, inside the write's transaction, and a
// place to declare the tables it changed. Only declared tables are announced after the commit.
class WriteContext {
public:
    explicit WriteContext(SqliteConnection& connection)
        : connection_(connection)
    {
    }
    WriteContext(const WriteContext&) = delete;
    WriteContext& operator=(const WriteContext&) = delete;

    SqliteConnection& connection() const { return connection_; }

    // Declaring a table twice keeps the kind that reaches further (a delete or unknown change
    // outweighs an insert or update).
    void noteChange(const QString& table, TableChangeKind kind);

    const QHash<QString, TableChangeKind>& changes() const { return changes_; }

private:
    SqliteConnection& connection_;
    QHash<QString, TableChangeKind> changes_;
};

} // namespace quillory
