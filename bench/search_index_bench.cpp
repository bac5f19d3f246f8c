// Index upkeep and the prompt list of one large task over a generated library. The library is
// generated once per run (QUILLORY_BENCH_DIALOGS prompts, 100,000 by default, one task of 2,000) in
// a temporary directory:
//
//   BM_DialogIndexUpkeepPerJob  One prompt's upkeep as its own job (the editor after an edit).
//   BM_DialogIndexUpkeepInOneTransaction
//                               Batches of prompts' upkeep in one transaction (a pull, a rename),
//                               next to its floor, both timed in one loop: side "upkeep", whose
//                               delete finds the row through the connection's row map, not by the
//                               unindexed prompt id; side "bare", the same delete and insert with
//                               the values and the row id at hand.
//   BM_LargeTaskIndexUpkeep     Every prompt of the large task at once (after a rename): one pass.
//   BM_DialogListItemsOfLargeTask
//                               The large task's list items (side "repository") next to the same
//                               query stepped bare (side "bare"), both timed in one loop.
//   BM_DialogListItemStreamAfterAnEdit
//                               From a write to one prompt of the large task to its changed list
//                               arriving on the main thread.
//
// Times are wall-clock: the statements run on the database worker thread.
// Run through scripts/bench.sh.

#include "core/utils/clock.h"
#include "core/utils/text_normalizer.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/dialog_repository.h"
#include "infrastructure/repositories/search_repository.h"
#include "support/library_generator.h"
#include "support/run_to_completion.h"

#include <QHash>

#include "bare_sql.h"
#include "benchmark_ratio.h"
#include "generated_bench_library.h"
#include "paired_timing.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

using quillory::AppDatabase;
using quillory::DialogIndexSource;
using quillory::DialogListItem;
using quillory::DialogRepository;
using quillory::KeyedListDelivery;
using quillory::SearchRepository;
using quillory::SqliteConnection;
using quillory::WriteContext;
using quillory::testing::runToCompletion;

constexpr int kLargeConversationDialogs = 2'000;
constexpr int kUpkeepBatch = 20;

using BenchLibrary = quillory::bench::GeneratedBenchLibrary;

BenchLibrary& library()
{
    static BenchLibrary* instance =
        quillory::bench::generateBenchLibrary(
            quillory::bench::searchBenchShape(quillory::bench::requestedDialogs(), kLargeConversationDialogs))
            .release();
    return *instance;
}

// The prompts an upkeep re-indexes: the job per prompt and each side of the pair take their
// batches from a third of the library's prompts of their own, going on from one repetition to the
// next, so that every iteration re-indexes prompts the run has not re-indexed before, as a pull or
// a rename does. When every repetition started from the same prompts, only the first repetition of
// the two sides to run met those prompts' rows where the generation had written them; the others
// met rows just rewritten.
class UpkeepPrompts {
public:
    UpkeepPrompts(const QStringList& ids, int third)
        : ids_(ids)
        , first_(ids.size() * third / 3)
        , end_(ids.size() * (third + 1) / 3)
        , next_(first_)
    {
    }

    QStringList nextBatch(qsizetype count)
    {
        if (next_ + count > end_) {
            next_ = first_;
        }
        const QStringList batch = ids_.mid(next_, count);
        next_ += count;
        return batch;
    }

private:
    const QStringList& ids_;
    const qsizetype first_;
    const qsizetype end_;
    qsizetype next_;
};

// One prompt's upkeep per iteration, each its own database job and transaction, as the editor
// runs it after an edit.
void BM_DialogIndexUpkeepPerJob(benchmark::State& state)
{
    BenchLibrary& bench = library();
    SearchRepository search(*bench.database);
    static UpkeepPrompts prompts(bench.generated.dialogIds, 0);
    for (auto _ : state) {
        runToCompletion(search.syncDialogIndex(prompts.nextBatch(1).front()));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DialogIndexUpkeepPerJob)->Unit(benchmark::kMillisecond)->UseRealTime();

// The index rows of `ids` as the upkeep reads them, their bodies normalised; none for a prompt the
// index leaves out. Both sides of the upkeep pair read their batch this way before the timing: the
// twin needs the values at hand, and the upkeep then finds the rows (the prompt's, its task's, its
// project's and its tags') as freshly read as the twin does (after an edit or a pull, the rows it
// indexes were just written). Without it the upkeep paid alone for the cold pages of prompts that
// no benchmark had touched, or not, depending on what ran before it.
std::vector<std::optional<DialogIndexSource>> indexRowsOf(BenchLibrary& bench, const QStringList& ids)
{
    return runToCompletion(
        bench.database->read<std::vector<std::optional<DialogIndexSource>>>([ids](SqliteConnection& connection) {
            std::vector<std::optional<DialogIndexSource>> rows;
            for (const QString& id : ids) {
                std::optional<DialogIndexSource> row = SearchRepository::dialogIndexSource(connection, id);
                if (row) {
                    row->body = quillory::TextNormalizer::normalizeSearchText(row->body);
                }
                rows.push_back(std::move(row));
            }
            return rows;
        }));
}

// For the upkeep pair: the log is checkpointed before each side's batch, outside the timing,
// instead of by the commit that takes it past its limit. Each side writes as many pages of the
// index, but a checkpoint and its syncs (up to 100 ms each on this disk, traced) fell in whichever
// side's commit crossed the limit.
class CheckpointsOutsideTiming {
public:
    explicit CheckpointsOutsideTiming(AppDatabase& database)
        : database_(database)
        , limit_(setLimit(database, 0))
    {
    }
    ~CheckpointsOutsideTiming() { setLimit(database_, limit_); }
    CheckpointsOutsideTiming(const CheckpointsOutsideTiming&) = delete;
    CheckpointsOutsideTiming& operator=(const CheckpointsOutsideTiming&) = delete;

    void checkpoint() { runToCompletion(database_.checkpoint()); }

private:
    // Answers the limit before.
    static qint64 setLimit(AppDatabase& database, qint64 pages)
    {
        return runToCompletion(database.read<qint64>([pages](SqliteConnection& connection) {
            const qint64 before =
                std::get<qint64>(connection.queryScalar(QStringLiteral("PRAGMA wal_autocheckpoint")).value());
            connection.executeScript(QStringLiteral("PRAGMA wal_autocheckpoint = %1;").arg(pages));
            return before;
        }));
    }

    AppDatabase& database_;
    const qint64 limit_;
};

// Many prompts' upkeep in one transaction, as a sync pull or a task rename runs it (side "upkeep"),
// next to its floor (side "bare"): the same delete and insert with the values and the row id
// already at hand. The bare row keeps its id, so the upkeep's row map stays true. Each prompt's own
// row goes in (its normalised text, tags, task title and project name), read before the timing of
// its batch: the work of the full-text index grows with the words it takes in and the size of the
// index, so stand-in values would measure a smaller job than the upkeep's. Each side re-indexes
// its own third of the prompts, so neither meets rows the other just rewrote.
void BM_DialogIndexUpkeepInOneTransaction(benchmark::State& state)
{
    BenchLibrary& bench = library();
    CheckpointsOutsideTiming checkpoints(*bench.database);
    // The connection builds its map of index rows once, at its first upkeep (a pass over the whole
    // index); measured here is every upkeep after it, and the bare side takes its row ids from it.
    runToCompletion(SearchRepository(*bench.database).syncDialogIndex(bench.generated.dialogIds.front()));
    const auto rowIds = runToCompletion(bench.database->read<QHash<QString, qint64>>([](SqliteConnection& connection) {
        QHash<QString, qint64> ids;
        for (const quillory::SqlRow& row :
             connection.query(QStringLiteral("SELECT dialog_id, fts_rowid FROM temp.dialog_fts_rows"))) {
            ids.insert(row.text(QStringLiteral("dialog_id")), row.integer(QStringLiteral("fts_rowid")));
        }
        return ids;
    }));
    static UpkeepPrompts upkeepPrompts(bench.generated.dialogIds, 1);
    static UpkeepPrompts barePrompts(bench.generated.dialogIds, 2);
    // The prompts of the last batch that have an index row, per side: a batch with none would
    // time the deletes alone.
    qint64 rows = 0;
    qint64 bareRows = 0;
    QStringList upkeepIds;
    QStringList bareIds;
    std::vector<std::optional<DialogIndexSource>> bareValues;
    QStringList bareTouched;
    const auto withIndexRow = [](const std::vector<std::optional<DialogIndexSource>>& values) {
        return static_cast<qint64>(std::ranges::count_if(values, [](const auto& row) { return row.has_value(); }));
    };
    quillory::bench::PairedTiming timing(
        state, {{"bare",
                 [&] {
                     runToCompletion(bench.database->write<int>([&](WriteContext& context) {
                         SqliteConnection& connection = context.connection();
                         for (qsizetype index = 0; index < bareIds.size(); ++index) {
                             const qint64 rowId = rowIds.value(bareIds.at(index));
                             connection.execute(QStringLiteral("DELETE FROM dialog_fts WHERE rowid = ?"), {rowId});
                             const std::optional<DialogIndexSource>& row = bareValues.at(index);
                             if (!row) {
                                 continue;
                             }
                             connection.execute(
                                 QStringLiteral("INSERT INTO dialog_fts(rowid, dialog_id, conversation_id, body, "
                                                "tags, conversation_title, project_name) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                 {rowId, row->dialogId, row->conversationId, row->body, row->tags,
                                  row->conversationTitle, row->projectName});
                         }
                         return 0;
                     }));
                 },
                 [&] {
                     bareIds = barePrompts.nextBatch(kUpkeepBatch);
                     checkpoints.checkpoint();
                     bareValues = indexRowsOf(bench, bareIds);
                     bareRows = withIndexRow(bareValues);
                     bareTouched << bareIds;
                 }},
                {"upkeep",
                 [&] {
                     runToCompletion(bench.database->write<int>([&upkeepIds](WriteContext& context) {
                         for (const QString& id : upkeepIds) {
                             SearchRepository::syncDialogIndex(context, id);
                         }
                         return 0;
                     }));
                 },
                 [&] {
                     upkeepIds = upkeepPrompts.nextBatch(kUpkeepBatch);
                     checkpoints.checkpoint();
                     rows = withIndexRow(indexRowsOf(bench, upkeepIds));
                 }}});
    for (auto _ : state) {
        timing.iterate();
    }
    timing.report();
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["bare_rows"] = static_cast<double>(bareRows);
    // Put back the rows the upkeep writes for the benchmarks that follow (after the timed loop).
    runToCompletion(bench.database->write<int>([&bareTouched](WriteContext& context) {
        for (const QString& id : bareTouched) {
            SearchRepository::syncDialogIndex(context, id);
        }
        return 0;
    }));
}
BENCHMARK(BM_DialogIndexUpkeepInOneTransaction)->UseManualTime()->Unit(benchmark::kMillisecond);

// The upkeep of every prompt of the large task at once, as after renaming it: one pass over the
// full-text table instead of one per prompt.
void BM_LargeTaskIndexUpkeep(benchmark::State& state)
{
    BenchLibrary& bench = library();
    SearchRepository search(*bench.database);
    for (auto _ : state) {
        runToCompletion(search.syncConversationDialogsIndex(bench.generated.largeConversationId));
    }
    state.SetItemsProcessed(state.iterations() * kLargeConversationDialogs);
}
BENCHMARK(BM_LargeTaskIndexUpkeep)->Unit(benchmark::kMillisecond)->UseRealTime();

// The list items of the large task (tags, newest version and attachment count per prompt), side
// "repository", next to the same query stepped with the sqlite3 C API on the same worker, every
// column read as SQLite hands it out, nothing built: side "bare", the floor.
void BM_DialogListItemsOfLargeTask(benchmark::State& state)
{
    BenchLibrary& bench = library();
    const QString conversationId = bench.generated.largeConversationId;
    const QString& sql = DialogRepository::dialogListItemsForConversationSql();
    std::size_t rows = 0;
    qint64 bareRows = 0;
    quillory::bench::PairedTiming timing(
        state, {{"bare",
                 [&] {
                     bareRows = runToCompletion(bench.database->read<qint64>([&](SqliteConnection& connection) {
                         return quillory::bench::stepEveryColumn(connection.handle(), sql, {conversationId});
                     }));
                 }},
                {"repository", [&] {
                     const auto items = runToCompletion(bench.database->read<std::vector<DialogListItem>>(
                         [conversationId](SqliteConnection& connection) {
                             return DialogRepository::dialogListItemsForConversation(connection, conversationId);
                         }));
                     rows = items.size();
                 }}});
    for (auto _ : state) {
        timing.iterate();
    }
    timing.report();
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["bare_rows"] = static_cast<double>(bareRows);
}
BENCHMARK(BM_DialogListItemsOfLargeTask)->UseManualTime()->Unit(benchmark::kMillisecond);

// The list-item stream of the large task: from an autosave-like write of one of its prompts to
// the changed list arriving on the main thread.
void BM_DialogListItemStreamAfterAnEdit(benchmark::State& state)
{
    BenchLibrary& bench = library();
    DialogRepository dialogs(*bench.database);
    const QString conversationId = bench.generated.largeConversationId;
    const QString editedId =
        runToCompletion(bench.database->read<QString>([conversationId](SqliteConnection& connection) {
            return DialogRepository::listDialogsForConversation(connection, conversationId).front().id;
        }));
    int emissions = 0;
    auto watch = dialogs.watchDialogsForConversation(
        conversationId, [&emissions](const KeyedListDelivery<DialogListItem>&) { ++emissions; });
    // A job queued behind the watch's run returns after its result has been delivered.
    const auto waitForEmissionAfter = [&bench, &emissions](int count) {
        while (emissions == count) {
            runToCompletion(bench.database->read<int>([](SqliteConnection&) { return 0; }));
        }
    };
    waitForEmissionAfter(0);
    // Every edit must change the list, also across the runs the library makes of this function.
    static int edit = 0;
    for (auto _ : state) {
        const int before = emissions;
        runToCompletion(dialogs.updateById(editedId, {.draftText = QStringLiteral("edit %1").arg(++edit)}));
        waitForEmissionAfter(before);
    }
}
BENCHMARK(BM_DialogListItemStreamAfterAnEdit)->Unit(benchmark::kMillisecond)->UseRealTime();

const quillory::bench::BenchmarkRatio largeTaskRatio{"prompts of a large task", "BM_DialogListItemsOfLargeTask",
                                                     "repository", 1.3};
const quillory::bench::BenchmarkRatio indexUpkeepRatio{"one prompt's index upkeep in a transaction",
                                                       "BM_DialogIndexUpkeepInOneTransaction", "upkeep", 2.0};

} // namespace
