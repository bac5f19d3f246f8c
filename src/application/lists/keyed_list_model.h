#pragma once

#include <QAbstractListModel>
#include <QString>

#include <optional>
#include <vector>

namespace quillory {

// A list model whose rows are known by id. A new list is brought in by comparing ids with the
// rows held: rows whose id is gone are removed, rows that changed place are moved (as few moves
// as the order allows, so one task that changes place is one move), new ids are inserted and
// rows whose record changed get dataChanged. A view therefore keeps its selection, scroll
// position and open editors across an ordinary change; nothing resets the model.
//
// The records themselves live in the typed layer (RecordListModel), which keeps them in step
// with the ids through the hooks below, each called between the matching begin and end signals.
class KeyedListModel : public QAbstractListModel {
    Q_OBJECT

public:
    // The row's id, a QString.
    static constexpr int IdRole = Qt::UserRole;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QString& idAt(int row) const { return ids_.at(static_cast<std::size_t>(row)); }
    // The row of `id`, or -1 when no row has it.
    int rowOf(const QString& id) const;

protected:
    explicit KeyedListModel(QObject* parent = nullptr);

    // Brings the rows to `incomingIds`, the ids of the incoming list in its order. Ids are unique
    // in a query's result; a list that repeats one cannot be matched row for row and resets the
    // model instead.
    void applyIncomingIds(const std::vector<QString>& incomingIds);

    // Drop the held records [first, first + count).
    virtual void removeStoredRows(int first, int count) = 0;
    // Move the held record at `from` so that it ends at `to`.
    virtual void moveStoredRow(int from, int to) = 0;
    // Insert the incoming records [row, row + count) at `row`; the incoming list has them there too.
    virtual void insertStoredRows(int row, int count) = 0;
    // The held row and the incoming one at `row` have the same id; take the incoming record when
    // it differs and tell whether it did. Not called for rows that were just inserted.
    virtual bool replaceStoredRow(int row) = 0;
    // Take the whole incoming list.
    virtual void replaceAllStoredRows() = 0;

    // Moves the row at `from` so that it ends at `to`, ids and records alike, as one announced move.
    void moveRow(int from, int to);
    // Inserts rows of `ids` at `row`, as one announced insertion; their records come through
    // insertStoredRows(row, ids.size()).
    void insertRows(int row, const std::vector<QString>& ids);

private:
    // Brings in a list whose ids are the held ones, in place or with one row moved; false (and
    // nothing done) for any other difference.
    bool moveOneRowIfThatIsAll(const std::vector<QString>& incomingIds);
    // Brings in a list that holds the held ids in their order with new ones between them (tasks a
    // pull brought); answers, per incoming row, whether it was inserted, or nothing (and nothing
    // done) for any other difference.
    std::optional<std::vector<bool>> insertRowsIfThatIsAll(const std::vector<QString>& incomingIds);
    void removeVanishedRows(const QHash<QString, int>& incomingRows);
    void moveKeptRows(const std::vector<QString>& incomingIds, const QHash<QString, int>& incomingRows);
    // Answers, per incoming row, whether it was inserted.
    std::vector<bool> insertNewRows(const std::vector<QString>& incomingIds);
    void announceChangedRows(const std::vector<bool>& inserted);
    // Inserts incomingIds[first..last] at row `first`, as one announced insertion.
    void insertIncomingRun(const std::vector<QString>& incomingIds, int first, int last);
    void resetTo(const std::vector<QString>& incomingIds);

    std::vector<QString> ids_;
};

} // namespace quillory
