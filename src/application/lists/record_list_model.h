#pragma once

#include "application/lists/keyed_list_model.h"

#include <QString>

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace quillory {

// A KeyedListModel over records of one type, known by the QString that `IdOf` reads from a record
// (a data member or a function, `&Record::id` by default). Records compare with operator== to
// tell a changed row. Views read the typed record by row with at(); a subclass may add roles.
template <class Record, auto IdOf = &Record::id> class RecordListModel : public KeyedListModel {
public:
    explicit RecordListModel(QObject* parent = nullptr)
        : KeyedListModel(parent)
    {
    }

    const Record& at(int row) const { return records_.at(static_cast<std::size_t>(row)); }
    const std::vector<Record>& records() const { return records_; }

    // Brings the rows to `records`, whose ids must be unique, with the fewest signals the
    // difference needs; an equal list emits nothing.
    void setRecords(std::vector<Record> records)
    {
        std::vector<QString> ids;
        ids.reserve(records.size());
        for (const Record& record : records) {
            ids.push_back(std::invoke(IdOf, record));
        }
        incoming_ = std::move(records);
        applyIncomingIds(ids);
        incoming_.clear();
    }

    // As setRecords, for a caller that knows more: rows for which `mayDiffer` answers false are
    // taken as equal to the held row of their id and are not compared (a long list of which one
    // record changed is then not compared row by row). New and moved rows are placed as usual.
    void setRecords(std::vector<Record> records, const std::function<bool(const Record&)>& mayDiffer)
    {
        mayDiffer_ = &mayDiffer;
        setRecords(std::move(records));
        mayDiffer_ = nullptr;
    }

    // As setRecords, from a list the caller keeps: only the records that came or differ are
    // copied (a watched list of thousands whose rows changed in place, or that a few rows joined).
    void updateRecords(const std::vector<Record>& records)
    {
        const int count = rowCount();
        if (int(records.size()) != count) {
            takeBorrowed(records);
            return;
        }
        // Equal records have equal ids, so only the rows that differ need their ids looked at.
        std::vector<int> changed;
        for (int row = 0; row < count; ++row) {
            const Record& incoming = records[std::size_t(row)];
            if (records_[std::size_t(row)] == incoming) {
                continue;
            }
            if (idAt(row) != std::invoke(IdOf, incoming)) {
                takeBorrowed(records);
                return;
            }
            changed.push_back(row);
        }
        takeChangedRows(records, changed);
    }

    // As updateRecords, for a list whose difference from the held rows is known (a watch compared
    // the two on the worker): the rows at `insertedRows` (places in `records`, rising) came between
    // the held ones, those at `changedRows` hold records that differ, and every other record
    // equals its held row and is neither compared nor copied. A list that does not add up to that
    // is compared whole.
    void followRecords(const std::vector<Record>& records, const std::vector<int>& insertedRows,
                       const std::vector<int>& changedRows)
    {
        if (records.size() != std::size_t(rowCount()) + insertedRows.size()) {
            updateRecords(records);
            return;
        }
        // Each run goes in at its place in the new list: the rows above it are the new ones already.
        for (std::size_t first = 0; first < insertedRows.size();) {
            std::size_t last = first;
            while (last + 1 < insertedRows.size() && insertedRows[last + 1] == insertedRows[last] + 1) {
                ++last;
            }
            const auto begin = records.begin() + Offset(insertedRows[first]);
            insertRecords(insertedRows[first], std::vector<Record>(begin, begin + Offset(last - first + 1)));
            first = last + 1;
        }
        takeChangedRows(records, changedRows);
    }

    // Puts `record`, which has the id of the held row `row`, in its place; the row redraws when it
    // differs. For a caller that knows which few rows a change touched.
    void replaceRecord(int row, Record record)
    {
        Record& held = records_[std::size_t(row)];
        if (held == record) {
            return;
        }
        held = std::move(record);
        emit this->dataChanged(this->index(row), this->index(row));
    }

    // Inserts `records`, whose ids no row has, at `row`. For a caller that knows where new rows go.
    void insertRecords(int row, std::vector<Record> records)
    {
        std::vector<QString> ids;
        ids.reserve(records.size());
        for (const Record& record : records) {
            ids.push_back(std::invoke(IdOf, record));
        }
        incoming_ = std::move(records);
        incomingRow_ = row;
        insertRows(row, ids);
        incoming_.clear();
        incomingRow_ = 0;
    }

    using KeyedListModel::moveRow;

private:
    using Offset = typename std::vector<Record>::difference_type;

    // Copies the records of `changed` (rising rows whose ids are held there) from `records`, each
    // run of neighbours announced as one change.
    void takeChangedRows(const std::vector<Record>& records, const std::vector<int>& changed)
    {
        for (std::size_t first = 0; first < changed.size();) {
            std::size_t last = first;
            while (last + 1 < changed.size() && changed[last + 1] == changed[last] + 1) {
                ++last;
            }
            for (std::size_t place = first; place <= last; ++place) {
                records_[std::size_t(changed[place])] = records[std::size_t(changed[place])];
            }
            emit this->dataChanged(this->index(changed[first]), this->index(changed[last]));
            first = last + 1;
        }
    }

    // Brings the rows to the caller's `records` as setRecords does, copying from them only the
    // records the rows take.
    void takeBorrowed(const std::vector<Record>& records)
    {
        std::vector<QString> ids;
        ids.reserve(records.size());
        for (const Record& record : records) {
            ids.push_back(std::invoke(IdOf, record));
        }
        borrowed_ = &records;
        applyIncomingIds(ids);
        borrowed_ = nullptr;
    }

    void removeStoredRows(int first, int count) override
    {
        records_.erase(records_.begin() + Offset(first), records_.begin() + Offset(first + count));
    }

    void moveStoredRow(int from, int to) override
    {
        // Shifted by one move each: std::rotate swaps records that are not trivially movable, three
        // moves for each of the thousands a tile can pass on its way to another group.
        const auto begin = records_.begin();
        // GCC 12 takes the disengaged optionals of a moved record for uninitialised texts.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
        Record moving = std::move(records_[std::size_t(from)]);
        if (from < to) {
            std::move(begin + Offset(from + 1), begin + Offset(to + 1), begin + Offset(from));
        } else {
            std::move_backward(begin + Offset(to), begin + Offset(from), begin + Offset(from + 1));
        }
        records_[std::size_t(to)] = std::move(moving);
#pragma GCC diagnostic pop
    }

    void insertStoredRows(int row, int count) override
    {
        if (borrowed_) {
            const auto source = borrowed_->begin() + Offset(row);
            records_.insert(records_.begin() + Offset(row), source, source + Offset(count));
            return;
        }
        const auto source = incoming_.begin() + Offset(row - incomingRow_);
        records_.insert(records_.begin() + Offset(row), std::make_move_iterator(source),
                        std::make_move_iterator(source + Offset(count)));
    }

    bool replaceStoredRow(int row) override
    {
        Record& held = records_[std::size_t(row)];
        if (borrowed_) {
            const Record& incoming = (*borrowed_)[std::size_t(row)];
            if (held == incoming) {
                return false;
            }
            held = incoming;
            return true;
        }
        Record& incoming = incoming_[std::size_t(row)];
        if (mayDiffer_ && !(*mayDiffer_)(incoming)) {
            return false;
        }
        if (held == incoming) {
            // The equal incoming record is kept all the same (a move, no signal): a record that
            // shares its data with the list it came in then lets the list before go.
            held = std::move(incoming);
            return false;
        }
        held = std::move(incoming);
        return true;
    }

    void replaceAllStoredRows() override
    {
        if (borrowed_) {
            records_ = *borrowed_;
            return;
        }
        records_ = std::move(incoming_);
    }

    std::vector<Record> records_;
    // The list being brought in, only while setRecords runs.
    std::vector<Record> incoming_;
    // The caller's list being brought in, only while updateRecords takes it by id.
    const std::vector<Record>* borrowed_ = nullptr;
    // The row at which incoming_ starts: none but the diff's own while insertRecords runs.
    int incomingRow_ = 0;
    // The caller's word on which incoming rows may differ, only while setRecords runs.
    const std::function<bool(const Record&)>* mayDiffer_ = nullptr;
};

} // namespace quillory
