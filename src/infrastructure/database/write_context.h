#pragma once

#include "infrastructure/database/table_change_kind.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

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

    // Says that every row this write changes, rows its deletes reach included, belongs to one of
    // `owners` (RowOwner), so that a watch reading only other owners' rows of those tables need
    // not run again. Only for a write that knows every row it changes; naming again adds to them.
    void nameOwners(const QSet<QString>& owners)
    {
        if (!owners_) {
            owners_.emplace();
        }
        owners_->unite(owners);
    }
    const std::optional<QSet<QString>>& owners() const { return owners_; }

    // Runs `step` on the worker once the write has committed, before its changes are announced
    // (so before any watch runs again); never when the write rolls back. For state beside the
    // database that must follow the rows exactly, such as the text an editor knows its row holds.
    void afterCommit(std::function<void()> step) { afterCommit_.push_back(std::move(step)); }
    const std::vector<std::function<void()>>& afterCommitSteps() const { return afterCommit_; }

private:
    SqliteConnection& connection_;
    QHash<QString, TableChangeKind> changes_;
    std::optional<QSet<QString>> owners_;
    std::vector<std::function<void()>> afterCommit_;
};

} // namespace quillory
