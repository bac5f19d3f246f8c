#include "application/lists/keyed_list_model.h"

#include "domain/models/field_equality.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace quillory {

namespace {

// Which entries of `values` belong to one longest strictly increasing run (not necessarily
// contiguous), found in O(n log n).
std::vector<bool> longestIncreasingSubsequence(const std::vector<int>& values)
{
    std::vector<int> tailIndices;
    std::vector<int> previous(values.size(), -1);
    for (int i = 0; i < static_cast<int>(values.size()); ++i) {
        const auto place = std::lower_bound(tailIndices.begin(), tailIndices.end(), values[i],
                                            [&values](int index, int value) { return values[index] < value; });
        if (place != tailIndices.begin()) {
            previous[i] = *(place - 1);
        }
        if (place == tailIndices.end()) {
            tailIndices.push_back(i);
        } else {
            *place = i;
        }
    }
    std::vector<bool> member(values.size(), false);
    for (int i = tailIndices.empty() ? -1 : tailIndices.back(); i >= 0; i = previous[i]) {
        member[i] = true;
    }
    return member;
}

} // namespace

KeyedListModel::KeyedListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int KeyedListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(ids_.size());
}

QVariant KeyedListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != IdRole) {
        return {};
    }
    return idAt(index.row());
}

QHash<int, QByteArray> KeyedListModel::roleNames() const
{
    return {{IdRole, QByteArrayLiteral("id")}};
}

int KeyedListModel::rowOf(const QString& id) const
{
    const auto found = std::find_if(ids_.begin(), ids_.end(),
                                    [&id](const QString& held) { return field_equality::sameText(held, id); });
    return found == ids_.end() ? -1 : static_cast<int>(found - ids_.begin());
}

void KeyedListModel::applyIncomingIds(const std::vector<QString>& incomingIds)
{
    if (moveOneRowIfThatIsAll(incomingIds)) {
        announceChangedRows(std::vector<bool>(ids_.size(), false));
        return;
    }
    if (ids_.empty()) {
        // Every row is new: one insertion, without hashing the ids of a list of thousands (a task
        // opened, a list shown for the first time) to learn what nothing held could tell.
        if (!incomingIds.empty()) {
            insertIncomingRun(incomingIds, 0, static_cast<int>(incomingIds.size()) - 1);
        }
        return;
    }
    if (const std::optional<std::vector<bool>> inserted = insertRowsIfThatIsAll(incomingIds)) {
        announceChangedRows(*inserted);
        return;
    }
    QHash<QString, int> incomingRows;
    incomingRows.reserve(static_cast<qsizetype>(incomingIds.size()));
    for (int row = 0; row < static_cast<int>(incomingIds.size()); ++row) {
        incomingRows.insert(incomingIds[row], row);
    }
    if (incomingRows.size() != static_cast<qsizetype>(incomingIds.size())) {
        resetTo(incomingIds);
        return;
    }
    removeVanishedRows(incomingRows);
    moveKeptRows(incomingIds, incomingRows);
    const std::vector<bool> inserted = insertNewRows(incomingIds);
    announceChangedRows(inserted);
}

bool KeyedListModel::moveOneRowIfThatIsAll(const std::vector<QString>& incomingIds)
{
    // An ordinary change of a long list leaves the ids as they were or moves one of them (a task
    // whose status or activity changed); comparing in order finds that without hashing every id.
    using field_equality::sameText;
    const int count = static_cast<int>(ids_.size());
    if (static_cast<int>(incomingIds.size()) != count) {
        return false;
    }
    int first = 0;
    while (first < count && sameText(ids_[first], incomingIds[first])) {
        ++first;
    }
    if (first == count) {
        return true;
    }
    int last = count - 1;
    while (sameText(ids_[last], incomingIds[last])) {
        --last;
    }
    const auto held = ids_.begin();
    const auto incoming = incomingIds.begin();
    if (sameText(ids_[first], incomingIds[last]) &&
        std::equal(held + first + 1, held + last + 1, incoming + first, sameText)) {
        moveRow(first, last);
        return true;
    }
    if (sameText(ids_[last], incomingIds[first]) &&
        std::equal(held + first, held + last, incoming + first + 1, sameText)) {
        moveRow(last, first);
        return true;
    }
    return false;
}

std::optional<std::vector<bool>> KeyedListModel::insertRowsIfThatIsAll(const std::vector<QString>& incomingIds)
{
    // The held ids are matched in order, without hashing every id; only the new ones are hashed.
    using field_equality::sameText;
    const std::size_t count = incomingIds.size();
    if (count <= ids_.size()) {
        return std::nullopt;
    }
    std::vector<bool> inserted(count, false);
    QSet<QString> insertedIds;
    std::size_t held = 0;
    for (std::size_t row = 0; row < count; ++row) {
        if (held < ids_.size() && sameText(ids_[held], incomingIds[row])) {
            ++held;
            continue;
        }
        // More new ids than the lists differ by: something went or moved.
        if (qsizetype(count - ids_.size()) == insertedIds.size()) {
            return std::nullopt;
        }
        inserted[row] = true;
        insertedIds.insert(incomingIds[row]);
    }
    // A new id met twice, or one that is held further on (the held ones would have run out first
    // unless it repeats there), cannot be matched row for row.
    if (held != ids_.size() || qsizetype(count - ids_.size()) != insertedIds.size() ||
        std::any_of(ids_.begin(), ids_.end(), [&](const QString& id) { return insertedIds.contains(id); })) {
        return std::nullopt;
    }
    // Each run goes in at its incoming place: the rows above it are already the incoming ones.
    for (std::size_t first = 0; first < count; ++first) {
        if (!inserted[first]) {
            continue;
        }
        std::size_t last = first;
        while (last + 1 < count && inserted[last + 1]) {
            ++last;
        }
        insertIncomingRun(incomingIds, static_cast<int>(first), static_cast<int>(last));
        first = last;
    }
    return inserted;
}

void KeyedListModel::moveRow(int from, int to)
{
    if (from == to) {
        return;
    }
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), from < to ? to + 1 : to);
    if (from < to) {
        std::rotate(ids_.begin() + from, ids_.begin() + from + 1, ids_.begin() + to + 1);
    } else {
        std::rotate(ids_.begin() + to, ids_.begin() + from, ids_.begin() + from + 1);
    }
    moveStoredRow(from, to);
    endMoveRows();
}

void KeyedListModel::insertRows(int row, const std::vector<QString>& ids)
{
    if (ids.empty()) {
        return;
    }
    const int count = static_cast<int>(ids.size());
    beginInsertRows(QModelIndex(), row, row + count - 1);
    ids_.insert(ids_.begin() + row, ids.begin(), ids.end());
    insertStoredRows(row, count);
    endInsertRows();
}

void KeyedListModel::insertIncomingRun(const std::vector<QString>& incomingIds, int first, int last)
{
    beginInsertRows(QModelIndex(), first, last);
    ids_.insert(ids_.begin() + first, incomingIds.begin() + first, incomingIds.begin() + last + 1);
    insertStoredRows(first, last - first + 1);
    endInsertRows();
}

void KeyedListModel::removeVanishedRows(const QHash<QString, int>& incomingRows)
{
    // From the end, so the rows still to look at keep their numbers.
    for (int last = static_cast<int>(ids_.size()) - 1; last >= 0; --last) {
        if (incomingRows.contains(ids_[last])) {
            continue;
        }
        int first = last;
        while (first > 0 && !incomingRows.contains(ids_[first - 1])) {
            --first;
        }
        beginRemoveRows(QModelIndex(), first, last);
        ids_.erase(ids_.begin() + first, ids_.begin() + last + 1);
        removeStoredRows(first, last - first + 1);
        endRemoveRows();
        last = first;
    }
}

void KeyedListModel::moveKeptRows(const std::vector<QString>& incomingIds, const QHash<QString, int>& incomingRows)
{
    // The rows held now all stay. Those whose incoming places already rise in held order keep
    // their place; every other row moves once, to just after the row that precedes it in the
    // incoming list, taken in incoming order.
    std::vector<int> incomingPlaces;
    incomingPlaces.reserve(ids_.size());
    for (const QString& id : ids_) {
        incomingPlaces.push_back(incomingRows.value(id));
    }
    const std::vector<bool> staysInHeldOrder = longestIncreasingSubsequence(incomingPlaces);
    if (std::all_of(staysInHeldOrder.begin(), staysInHeldOrder.end(), [](bool stays) { return stays; })) {
        return;
    }
    std::vector<bool> stays(incomingIds.size(), false);
    QHash<QString, int> heldRows;
    heldRows.reserve(static_cast<qsizetype>(ids_.size()));
    for (int row = 0; row < static_cast<int>(ids_.size()); ++row) {
        stays[incomingPlaces[row]] = staysInHeldOrder[row];
        heldRows.insert(ids_[row], row);
    }

    int previousRow = -1;
    for (int place = 0; place < static_cast<int>(incomingIds.size()); ++place) {
        const auto held = heldRows.constFind(incomingIds[place]);
        if (held == heldRows.cend()) {
            continue; // new, inserted later
        }
        const int from = held.value();
        const int destination = previousRow + 1;
        if (stays[place] || from == destination) {
            previousRow = from;
            continue;
        }
        const int to = from < destination ? destination - 1 : destination;
        moveRow(from, to);
        for (int row = std::min(from, to); row <= std::max(from, to); ++row) {
            heldRows[ids_[row]] = row;
        }
        previousRow = to;
    }
}

std::vector<bool> KeyedListModel::insertNewRows(const std::vector<QString>& incomingIds)
{
    // The held rows are now the kept ones in incoming order, so each run of new ids goes in at its
    // incoming place.
    const QSet<QString> kept(ids_.begin(), ids_.end());
    const int count = static_cast<int>(incomingIds.size());
    std::vector<bool> inserted(incomingIds.size(), false);
    for (int first = 0; first < count; ++first) {
        if (kept.contains(incomingIds[first])) {
            continue;
        }
        int last = first;
        while (last + 1 < count && !kept.contains(incomingIds[last + 1])) {
            ++last;
        }
        insertIncomingRun(incomingIds, first, last);
        std::fill(inserted.begin() + first, inserted.begin() + last + 1, true);
        first = last;
    }
    return inserted;
}

void KeyedListModel::announceChangedRows(const std::vector<bool>& inserted)
{
    const int count = static_cast<int>(ids_.size());
    int runStart = -1;
    for (int row = 0; row <= count; ++row) {
        const bool changed = row < count && !inserted[row] && replaceStoredRow(row);
        if (changed && runStart < 0) {
            runStart = row;
        } else if (!changed && runStart >= 0) {
            emit dataChanged(index(runStart), index(row - 1));
            runStart = -1;
        }
    }
}

void KeyedListModel::resetTo(const std::vector<QString>& incomingIds)
{
    beginResetModel();
    ids_ = incomingIds;
    replaceAllStoredRows();
    endResetModel();
}

} // namespace quillory
