/*
 * Brings a keyed list model from one list of rows to another and checks which row signals it
 * sends, how many, and when it resets instead. Lists are written as short strings that rows()
 * parses and describe() turns back into text. applyAndCheck() performs one step in a chosen way,
 * checks the outcome and returns the signal counts, which the table cases compare with exact
 * numbers and the random test ignores, as it looks at the end state alone. The KeyedListChanges
 * cases cover the difference that followRecords() is handed, and the last tests cover repeated ids
 * and a different id member.
 */
#include "application/lists/record_list_model.h"

#include "infrastructure/database/keyed_list_changes.h"

#include "support/model_signal_log.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace quillory {
namespace {

using testing::ModelSignalLog;

// The id says which row it is, the version stands in for everything else a record may hold.
// Raising the version under the same id is therefore a change in place, while a different id is a
// different row.
struct Row {
    QString id;
    int version = 0;

    // Takes in the version as well as the id, so "b" and "b*" are the same row with different
    // content, which is what a dataChanged signal is expected for.
    bool operator==(const Row&) const = default;
};

using Model = RecordListModel<Row>;

// "a b* c": rows a, b and c, b in its changed version.
std::vector<Row> rows(const char* text)
{
    std::vector<Row> parsed;
    // Empty parts are skipped so that "" gives no rows at all; otherwise FirstFill and RemoveAll
    // would work with one row whose id is empty.
    for (const QString& word : QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The star is cut off before the id is stored: "b*" becomes id "b" with version 1, the
        // same id that plain "b" has with version 0.
        const bool changed = word.endsWith(QLatin1Char('*'));
        parsed.push_back({changed ? word.chopped(1) : word, changed ? 1 : 0});
    }
    return parsed;
}

// The way back from rows(), so that a failed comparison prints lists in the notation of the cases.
// Any version other than 0 is shown as a star.
QString describe(const std::vector<Row>& list)
{
    QStringList words;
    for (const Row& row : list) {
        words << row.id + (row.version ? QStringLiteral("*") : QString());
    }
    return words.join(QLatin1Char(' '));
}

// Every row a view held on to still shows its own id, or is gone with its row.
void expectPersistentRowsFollowed(const std::vector<std::pair<QPersistentModelIndex, QString>>& held,
                                  const std::vector<Row>& after)
{
    // The index must be valid exactly when its id is still in the new list. An index that stays
    // valid but shows another id would mean that rows were moved or replaced without the
    // persistent indexes being carried along.
    for (const auto& [index, id] : held) {
        const bool kept = std::any_of(after.begin(), after.end(), [&id](const Row& row) { return row.id == id; });
        ASSERT_EQ(index.isValid(), kept) << id.toStdString();
        if (kept) {
            EXPECT_EQ(index.data(KeyedListModel::IdRole).toString(), id);
        }
    }
}

// How a list is brought into the model.
enum class BringIn {
    // The random test picks a way with BringIn(round % 3), so the values must stay 0, 1 and 2; a
    // fourth way needs that divisor changed too.
    setRecords,
    // From a list the caller keeps.
    updateRecords,
    // From a list the caller keeps, with its differences from the held rows found beforehand.
    followRecords,
};

// Brings `model` from its rows to `after`, checking that the rows end equal to `after`, that
// every persistent index follows its row, and that nothing resets the model.
ModelSignalLog::Counts applyAndCheck(Model& model, const std::vector<Row>& after, BringIn way = BringIn::setRecords)
{
    // Ids are noted next to their indexes before the step, because afterwards the model can no
    // longer tell what an index used to show. The new list must not repeat an id, since a reset
    // counts as a failure here.
    std::vector<std::pair<QPersistentModelIndex, QString>> held;
    for (int row = 0; row < model.rowCount(); ++row) {
        held.emplace_back(QPersistentModelIndex(model.index(row)), model.idAt(row));
    }
    // Has to be worked out while the model still holds its old rows; after the step both lists
    // would be equal and the difference empty.
    const KeyedListChanges changes = KeyedListChanges::between(model.records(), after, &Row::id);
    // Starts listening only now, so the signals of an earlier fill are not counted with this step.
    ModelSignalLog log(model);
    switch (way) {
    case BringIn::setRecords:
        model.setRecords(after);
        break;
    case BringIn::updateRecords:
        model.updateRecords(after);
        break;
    case BringIn::followRecords:
        // Inserted and changed rows cannot express a row that went or moved. Such a list is marked
        // as rearranged and goes through updateRecords(), which finds the differences itself.
        if (changes.rearranged) {
            model.updateRecords(after);
        } else {
            // Both row lists hold positions in the new list: going from "a b c" to "x a* b c*"
            // passes inserted row 0 and changed rows 1 and 3.
            model.followRecords(after, changes.insertedRows, changes.changedRows);
        }
        break;
    }

    EXPECT_EQ(describe(model.records()), describe(after));
    EXPECT_EQ(model.rowCount(), static_cast<int>(after.size()));
    for (int row = 0; row < model.rowCount(); ++row) {
        // Reads through data() as a view would, after records() was compared directly, so both
        // ways into the model have to agree.
        EXPECT_EQ(model.data(model.index(row), KeyedListModel::IdRole).toString(), after[std::size_t(row)].id);
    }
    expectPersistentRowsFollowed(held, after);
    EXPECT_EQ(log.resets, 0);
    EXPECT_EQ(log.layoutChanges, 0);
    return log.counts();
}

// Neighbouring rows that are inserted, removed or changed together count as one signal, and rows
// are moved as few times as possible. In EverythingAtOnce, c and e go separately (2 removes), x
// and y come separately (2 inserts), b and d keep their order while f and a move around them (2
// moves), and b changes (1).
struct DiffCase {
    const char* name;
    const char* before;
    const char* after;
    ModelSignalLog::Counts expected;
};

class RecordListModelDiffTest : public ::testing::TestWithParam<DiffCase> {};

// Runs each case in all three ways with a fresh model and expects the same counts from each, so a
// caller may choose any of them without views seeing a difference.
TEST_P(RecordListModelDiffTest, ReachesTheNewListWithRowSignalsOnly)
{
    for (const BringIn way : {BringIn::setRecords, BringIn::updateRecords, BringIn::followRecords}) {
        SCOPED_TRACE(int(way));
        Model model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setRecords(rows(GetParam().before));

        EXPECT_EQ(applyAndCheck(model, rows(GetParam().after), way), GetParam().expected);
    }
}

TEST(RecordListModelTest, RowsTheCallerVouchesForAreNotCompared)
{
    Model model;
    model.setRecords(rows("a b c d"));
    ModelSignalLog log(model);

    // b changed too, but the caller said only c and the new e can differ.
    model.setRecords(rows("a b* c* e d"), [](const Row& row) { return row.id == "c" || row.id == "e"; });

    // The row b keeps its old version although the new list has b*, because the predicate returned
    // false for it. A caller whose predicate misses a changed row therefore leaves the old content
    // in the model.
    EXPECT_EQ(describe(model.records()), QStringLiteral("a b c* e d"));
    EXPECT_EQ(log.counts(), (ModelSignalLog::Counts{1, 0, 0, 1}));
}

// Expected signals: {inserts, removes, moves, dataChanged}.
INSTANTIATE_TEST_SUITE_P(Cases, RecordListModelDiffTest,
                         ::testing::Values(DiffCase{"FirstFill", "", "a b c", {1, 0, 0, 0}},
                                           DiffCase{"Unchanged", "a b c", "a b c", {0, 0, 0, 0}},
                                           DiffCase{"InsertAtFront", "a b c", "x a b c", {1, 0, 0, 0}},
                                           DiffCase{"InsertRunInTheMiddle", "a b c", "a x y b c", {1, 0, 0, 0}},
                                           DiffCase{"InsertAtEnd", "a b c", "a b c x", {1, 0, 0, 0}},
                                           DiffCase{"InsertInTwoPlaces", "a b c", "x a b y c", {2, 0, 0, 0}},
                                           DiffCase{"InsertAndChange", "a b c", "x a b* y c z", {3, 0, 0, 1}},
                                           DiffCase{"InsertAndMove", "a b c", "x c a b", {1, 0, 1, 0}},
                                           DiffCase{"InsertAndRemove", "a b c", "x a c y", {2, 1, 0, 0}},
                                           DiffCase{"InsertBeforeARowMovedUp", "a b c", "c x a b", {1, 0, 1, 0}},
                                           DiffCase{"RemoveRun", "a b c d e", "a d e", {0, 1, 0, 0}},
                                           DiffCase{"RemoveInThreePlaces", "a b c d e", "b d", {0, 3, 0, 0}},
                                           DiffCase{"RemoveAll", "a b c", "", {0, 1, 0, 0}},
                                           DiffCase{"MoveUp", "a b c d e", "a d b c e", {0, 0, 1, 0}},
                                           DiffCase{"MoveDown", "a b c d e", "a c d b e", {0, 0, 1, 0}},
                                           DiffCase{"FirstToLast", "a b c d e", "b c d e a", {0, 0, 1, 0}},
                                           DiffCase{"LastToFirst", "a b c d e", "e a b c d", {0, 0, 1, 0}},
                                           DiffCase{"SwapNeighbours", "a b c d", "a c b d", {0, 0, 1, 0}},
                                           DiffCase{"SwapApart", "a b c d e", "a d c b e", {0, 0, 2, 0}},
                                           DiffCase{"Reverse", "a b c d", "d c b a", {0, 0, 3, 0}},
                                           DiffCase{"ChangeInPlace", "a b c", "a b* c", {0, 0, 0, 1}},
                                           DiffCase{"ChangeNeighboursAsOneRun", "a b c d", "a b* c* d", {0, 0, 0, 1}},
                                           DiffCase{"ChangeApart", "a b c d", "a* b c d*", {0, 0, 0, 2}},
                                           DiffCase{"ChangeAndMove", "a b c d", "d* a b c", {0, 0, 1, 1}},
                                           DiffCase{"AllNew", "a b c", "x y", {1, 1, 0, 0}},
                                           DiffCase{"EverythingAtOnce", "a b c d e f", "f x b* d y a", {2, 2, 2, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// What a watch tells the model about a new list, which followRecords takes on trust.
struct ChangesCase {
    // The expected value lists inserted rows first and changed rows second, both as positions in
    // the new list.
    const char* name;
    const char* before;
    const char* after;
    KeyedListChanges expected;
};

class KeyedListChangesTest : public ::testing::TestWithParam<ChangesCase> {};

TEST_P(KeyedListChangesTest, DescribesRowsThatCameOrChangedAndNothingElse)
{
    const ChangesCase& scenario = GetParam();
    EXPECT_EQ(KeyedListChanges::between(rows(scenario.before), rows(scenario.after), &Row::id), scenario.expected);
}

// The answer whenever inserted and changed rows are not enough to get from the old list to the new
// one: a held row is gone, rows changed order, or an id occurs twice.
const KeyedListChanges kWholeList = KeyedListChanges::wholeList();

// In CameBetweenAndBelow, "a b c" becomes "a x b c y": x stands at 1 and y at 4 of the new list,
// which gives {1, 4} and no changed rows. The shifted rows b and c are not reported.
INSTANTIATE_TEST_SUITE_P(Cases, KeyedListChangesTest,
                         ::testing::Values(ChangesCase{"Unchanged", "a b c", "a b c", {}},
                                           ChangesCase{"FirstFill", "", "a b", {{0, 1}, {}}},
                                           ChangesCase{"ChangedInPlace", "a b c", "a b* c*", {{}, {1, 2}}},
                                           ChangesCase{"CameAtTheTop", "a b c", "x y a b c", {{0, 1}, {}}},
                                           ChangesCase{"CameBetweenAndBelow", "a b c", "a x b c y", {{1, 4}, {}}},
                                           ChangesCase{"CameAndChanged", "a b c", "x a* b c*", {{0}, {1, 3}}},
                                           ChangesCase{"Went", "a b c", "a c", kWholeList},
                                           ChangesCase{"WentAndCame", "a b c", "a x c", kWholeList},
                                           ChangesCase{"Moved", "a b c", "b a c", kWholeList},
                                           ChangesCase{"MovedAndCame", "a b c", "x c a b", kWholeList},
                                           ChangesCase{"NewIdTwice", "a b", "x a x* b", kWholeList},
                                           ChangesCase{"HeldIdAgain", "a b", "a b a*", kWholeList},
                                           ChangesCase{"Emptied", "a b", "", kWholeList}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordListModelTest, RandomEditsAlwaysReachTheNewList)
{
    // A fixed seed gives the same numbers on every run, so a round that fails can be reached
    // again.
    std::mt19937 random(7);
    // One model lives through all rounds, so each step starts from the rows the step before it
    // left, which `current` mirrors.
    Model model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    std::vector<Row> current;
    int nextId = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<Row> next;
        for (const Row& row : current) {
            // One roll decides for the row: 0 drops it, 1 raises its version, and 2 to 9 keep it
            // as it is.
            const unsigned roll = random() % 10;
            if (roll == 0) {
                continue; // removed
            }
            next.push_back({row.id, roll == 1 ? row.version + 1 : row.version});
        }
        // Up to three new rows go to the end. The counter only goes up, so an id is not used again
        // after its row was removed, and no list repeats one.
        for (unsigned added = random() % 4; added > 0; --added) {
            next.push_back({QString::number(nextId++), 0});
        }
        // A few rows change place; sometimes the whole list is shuffled.
        if (random() % 8 == 0) {
            std::shuffle(next.begin(), next.end(), random);
        } else if (next.size() > 1) {
            for (unsigned moved = random() % 3; moved > 0; --moved) {
                const std::size_t from = random() % next.size();
                const std::size_t to = random() % next.size();
                // Copied before the erase, which would invalidate a reference. The list is then
                // one shorter, so the largest possible `to` equals its new size and inserts at the
                // end, which is still a valid position.
                const Row row = next[from];
                next.erase(next.begin() + std::ptrdiff_t(from));
                next.insert(next.begin() + std::ptrdiff_t(to), row);
            }
        }
        // Each way in turn: the lists the caller keeps are copied from as the model goes.
        applyAndCheck(model, next, BringIn(round % 3));
        current = next;
        // Stops at the first bad round, since later rounds would start from a model that is
        // already wrong.
        if (::testing::Test::HasFailure()) {
            FAIL() << "round " << round;
        }
    }
}

// With an id that occurs twice there is no telling which row is which, so the model is expected to
// take the new list through a single reset and still end with exactly those rows.
TEST(RecordListModelTest, RepeatedIdsResetInsteadOfGuessing)
{
    for (const bool keptByCaller : {false, true}) {
        SCOPED_TRACE(keptByCaller ? "updateRecords" : "setRecords");
        const auto bringIn = [keptByCaller](Model& model, const std::vector<Row>& records) {
            if (keptByCaller) {
                model.updateRecords(records);
            } else {
                model.setRecords(records);
            }
        };
        Model model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setRecords(rows("a b"));
        ModelSignalLog log(model);

        bringIn(model, rows("a b a*"));

        EXPECT_EQ(log.resets, 1);
        EXPECT_EQ(describe(model.records()), QStringLiteral("a b a*"));

        // The held ids in their order, with a new one met twice between them.
        Model other;
        other.setRecords(rows("a b"));
        ModelSignalLog otherLog(other);

        // Here a and b alone look untouched and in order, so the repetition shows only among the
        // new rows.
        bringIn(other, rows("x a x* b"));

        EXPECT_EQ(otherLog.resets, 1);
        EXPECT_EQ(describe(other.records()), QStringLiteral("x a x* b"));
    }
}

TEST(RecordListModelTest, ReadsTheIdThroughTheGivenMember)
{
    struct Keyed {
        QString key;
        bool operator==(const Keyed&) const = default;
    };
    // The second template argument names the member that holds the id. The role name stays "id"
    // even though the member is called key.
    RecordListModel<Keyed, &Keyed::key> model;
    model.setRecords({{QStringLiteral("k1")}, {QStringLiteral("k2")}});

    EXPECT_EQ(model.rowOf(QStringLiteral("k2")), 1);
    EXPECT_EQ(model.rowOf(QStringLiteral("absent")), -1);
    EXPECT_EQ(model.at(0).key, QStringLiteral("k1"));
    EXPECT_EQ(model.roleNames().value(KeyedListModel::IdRole), QByteArrayLiteral("id"));
}

} // namespace
} // namespace quillory
