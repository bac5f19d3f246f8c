#pragma once

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace quillory {

// How a list of records known by id differs from the list before it, found where both are at hand
// (on the database worker, which reads them): the rows of the new list that came between the
// held ones, and the rows whose record changed in place. Rows that went, moved or repeat an id are
// not described: the list is then `rearranged` and to be compared whole.
struct KeyedListChanges {
    std::vector<int> insertedRows;
    std::vector<int> changedRows;
    bool rearranged = false;

    bool isEmpty() const { return !rearranged && insertedRows.empty() && changedRows.empty(); }
    bool operator==(const KeyedListChanges&) const = default;

    // `IdOf` reads a record's QString id (a data member or a function); records compare with
    // operator==. Linear in the lists, hashing only the ids that came.
    template <class Record, class IdOf>
    static KeyedListChanges between(const std::vector<Record>& before, const std::vector<Record>& after, IdOf idOf)
    {
        KeyedListChanges changes;
        std::size_t held = 0;
        QSet<QString> insertedIds;
        for (std::size_t row = 0; row < after.size(); ++row) {
            const Record& incoming = after[row];
            if (held < before.size() && std::invoke(idOf, before[held]) == std::invoke(idOf, incoming)) {
                if (!(before[held] == incoming)) {
                    changes.changedRows.push_back(int(row));
                }
                ++held;
                continue;
            }
            // More new rows than the lists differ by: something went or moved.
            if (after.size() < before.size() || insertedIds.size() == qsizetype(after.size() - before.size())) {
                return wholeList();
            }
            changes.insertedRows.push_back(int(row));
            insertedIds.insert(std::invoke(idOf, incoming));
        }
        // A new id met twice, or one that is also held, cannot be matched row for row.
        if (held != before.size() || insertedIds.size() != qsizetype(changes.insertedRows.size())) {
            return wholeList();
        }
        if (!insertedIds.isEmpty()) {
            for (const Record& record : before) {
                if (insertedIds.contains(std::invoke(idOf, record))) {
                    return wholeList();
                }
            }
        }
        return changes;
    }

    // A list to be compared whole.
    static KeyedListChanges wholeList() { return {{}, {}, true}; }
};

// A watched list with what changed in it since the list the same watch delivered before; the
// records are shared with the worker, which compares the next list with them.
template <class Record> struct KeyedListDelivery {
    std::shared_ptr<const std::vector<Record>> records;
    KeyedListChanges changes;
    // False for the first rows of a list read ahead of the rest, which the next delivery brings.
    bool complete = true;

    bool operator==(const KeyedListDelivery&) const = default;
};

} // namespace quillory
