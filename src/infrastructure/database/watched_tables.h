#pragma once

#include "infrastructure/database/committed_changes.h"

#include <QSet>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>

namespace quillory {

class SqliteConnection;

// What a watch's query reads, so that it runs again only after a change that may alter its result.
// Plainly the tables it reads: any committed change to one of them runs it again. A query that
// reads, from some of them (`ownedTables`), only rows of a few owners (RowOwner) also names them
// with `owners`, asked on the worker after each run (the owners may follow the rows read, such as
// the project of a task); a change to those tables by writes that named their own owners then
// runs it again only when an owner is shared. Whatever is unsure runs it again: a change by a
// write that named no owners, to a table the query reads beyond its owners' rows, or before the
// first run told the owners.
struct WatchedTables {
    using Owners = std::function<QSet<QString>(SqliteConnection&)>;

    WatchedTables(QSet<QString> tables)
        : tables(std::move(tables))
    {
    }
    WatchedTables(std::initializer_list<QString> tables)
        : tables(tables)
    {
    }
    WatchedTables(QSet<QString> tables, QSet<QString> ownedTables, Owners owners)
        : tables(std::move(tables))
        , ownedTables(std::move(ownedTables))
        , owners(std::move(owners))
    {
    }

    // Whether `changes` may alter the result of a query whose last run named `knownOwners`.
    bool reachedBy(const CommittedChanges& changes, const std::optional<QSet<QString>>& knownOwners) const
    {
        if (tables.intersects(changes.tables)) {
            return true;
        }
        const QSet<QString> touched = QSet<QString>(tables).intersect(changes.ownedTables);
        if (touched.isEmpty()) {
            return false;
        }
        if (!owners || !knownOwners || !ownedTables.contains(touched)) {
            return true;
        }
        return knownOwners->intersects(changes.owners);
    }

    QSet<QString> tables;
    QSet<QString> ownedTables;
    Owners owners;
};

} // namespace quillory
