#pragma once

#include <QAbstractItemModel>
#include <QObject>

#include <ostream>
#include <utility>
#include <vector>

namespace quillory::testing {

// Counts the structural and data signals a model sends, so a test can say which kinds of change
// a view was told about.
class ModelSignalLog {
public:
    // How many of each row signal arrived.
    struct Counts {
        int inserts = 0;
        int removes = 0;
        int moves = 0;
        int dataChanges = 0;

        bool operator==(const Counts&) const = default;
    };

    explicit ModelSignalLog(QAbstractItemModel& model)
    {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &context_, [this] { ++inserts; });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &context_, [this] { ++removes; });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &context_, [this] { ++moves; });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &context_, [this] { ++resets; });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &context_, [this] { ++layoutChanges; });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &context_,
                         [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                             changedRows.emplace_back(topLeft.row(), bottomRight.row());
                         });
    }

    Counts counts() const { return {inserts, removes, moves, static_cast<int>(changedRows.size())}; }

    void clear()
    {
        inserts = removes = moves = resets = layoutChanges = 0;
        changedRows.clear();
    }

    int inserts = 0;
    int removes = 0;
    int moves = 0;
    int resets = 0;
    int layoutChanges = 0;
    // First and last row of each dataChanged.
    std::vector<std::pair<int, int>> changedRows;

private:
    QObject context_;
};

inline void PrintTo(const ModelSignalLog::Counts& counts, std::ostream* out)
{
    *out << "{inserts " << counts.inserts << ", removes " << counts.removes << ", moves " << counts.moves
         << ", dataChanged " << counts.dataChanges << "}";
}

} // namespace quillory::testing
