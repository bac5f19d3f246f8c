#pragma once

#include <QSet>
#include <QString>

namespace quillory {

// What committed writes changed, as the watches hear of it. A write that named the owners of its
// rows (WriteContext::nameOwners) adds its tables to `ownedTables` and its owners to `owners`;
// any other write adds its tables to `tables`, where a change may concern any row.
struct CommittedChanges {
    QSet<QString> tables;
    QSet<QString> ownedTables;
    QSet<QString> owners;

    bool isEmpty() const { return tables.isEmpty() && ownedTables.isEmpty(); }

    QSet<QString> allTables() const { return QSet<QString>(tables).unite(ownedTables); }

    void unite(const CommittedChanges& other)
    {
        tables.unite(other.tables);
        ownedTables.unite(other.ownedTables);
        owners.unite(other.owners);
    }
};

} // namespace quillory
