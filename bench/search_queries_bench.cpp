// The search box's queries over a generated library. The library is generated once per run
// (QUILLORY_BENCH_DIALOGS prompts, 100,000 by default); 50 prompts, spread over the library, get a
// word no other prompt holds, so the full-text query answers 50 hits:
//
//   BM_SearchDialogsFullText   SearchRepository::searchDialogs for that word, as the search box
//                              runs it (prompt stage, task-title and task-only stages), with the
//                              highlight ranges of every preview parsed: side "search". Side
//                              "bare", the floor, timed in the same loop: the prompt stage's FTS5
//                              statement stepped bare.
//   BM_TaskStagesLookup        The part of the first that the floor does not cover: the task
//                              candidates for the same word (task-title and task-only stages),
//                              looked up in the connection's candidate index.
//   BM_TaskStagesAfterWrite    The same after a write changed a row: the index is stale, so the
//                              first search after an edit reads the candidates narrowed in SQL.
//   BM_TaskStagesRead          The read of the same candidates narrowed in SQL, as a search inside
//                              a transaction makes it (and as every search made it before the index).
//   BM_CaseSensitiveScan       A case-sensitive query whose full-text candidates are most of the
//                              library, checked with case in memory; reports ms per 10,000 candidates.
//   BM_RegexScan               A regular expression over every visible prompt; reports ms per
//                              10,000 prompts.
//
// Times are wall-clock: the statements and scans run on the database worker thread.
// Run through scripts/bench.sh.

#include "core/utils/search_regex.h"
#include "core/utils/workspace_search_matcher.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/conversation_text_search.h"
#include "infrastructure/repositories/dialog_full_text_search.h"
#include "infrastructure/repositories/full_text_query.h"
#include "infrastructure/repositories/search_repository.h"
#include "support/library_generator.h"
#include "support/run_to_completion.h"

#include <QElapsedTimer>

#include "bare_sql.h"
#include "benchmark_ratio.h"
#include "generated_bench_library.h"
#include "paired_timing.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using quillory::AppDatabase;
using quillory::DialogSearchResult;
using quillory::SearchRepository;
using quillory::SqliteConnection;
using quillory::WriteContext;
using quillory::testing::runToCompletion;

constexpr int kPlantedHits = 50;
const QString kPlantedWord = QStringLiteral("zephyrine");

// The generated library with a planted word in a known number of prompts.
struct BenchLibrary {
    std::unique_ptr<quillory::bench::GeneratedBenchLibrary> library;
    qint64 visibleDialogs = 0;
    AppDatabase* database = nullptr;
    const quillory::testing::GeneratedLibrary* generated = nullptr;
};

BenchLibrary& library()
{
    static BenchLibrary* instance = [] {
        auto* bench = new BenchLibrary;
        bench->library = quillory::bench::generateBenchLibrary(
            quillory::bench::searchBenchShape(quillory::bench::requestedDialogs()));
        bench->database = bench->library->database.get();
        bench->generated = &bench->library->generated;
        const QStringList& ids = bench->generated->dialogIds;
        QStringList planted;
        for (int index = 0; index < kPlantedHits; ++index) {
            planted << ids.at(static_cast<qsizetype>(index) * ids.size() / kPlantedHits);
        }
        runToCompletion(bench->database->write<int>([&planted](WriteContext& context) {
            for (const QString& id : planted) {
                context.connection().execute(
                    QStringLiteral("UPDATE dialogs SET draft_text = draft_text || ' ' || ? WHERE id = ?"),
                    {kPlantedWord, id});
                SearchRepository::syncDialogIndex(context, id);
            }
            return 0;
        }));
        bench->visibleDialogs = runToCompletion(bench->database->read<qint64>([](SqliteConnection& connection) {
            return std::get<qint64>(*connection.queryScalar(QStringLiteral("SELECT COUNT(*) FROM dialog_fts")));
        }));
        return bench;
    }();
    return *instance;
}

// The full-text query as the search box runs it, previews and highlight ranges included, next to
// the prompt stage's statement stepped with the sqlite3 C API on the same worker: the floor.
void BM_SearchDialogsFullText(benchmark::State& state)
{
    BenchLibrary& bench = library();
    SearchRepository search(*bench.database);
    const QString expression = quillory::FullTextQuery::expression(kPlantedWord, false);
    const QString& sql = quillory::DialogFullTextSearch::rankedHitsSql();
    qsizetype hits = 0;
    qint64 bareHits = 0;
    quillory::bench::PairedTiming timing(
        state, {{"bare",
                 [&] {
                     bareHits = runToCompletion(bench.database->read<qint64>([&](SqliteConnection& connection) {
                         // The scope parameters stay unbound, that is NULL: the whole library.
                         return quillory::bench::stepEveryColumn(connection.handle(), sql, {expression});
                     }));
                 }},
                {"search", [&] {
                     const std::vector<DialogSearchResult> results = runToCompletion(
                         search.searchDialogs(kPlantedWord, false, std::nullopt, std::nullopt, false, {}));
                     qsizetype ranges = 0;
                     for (const DialogSearchResult& result : results) {
                         ranges += quillory::WorkspaceSearchMatcher::parseMarkedText(result.preview).ranges.size();
                     }
                     benchmark::DoNotOptimize(ranges);
                     hits = static_cast<qsizetype>(results.size());
                 }}});
    for (auto _ : state) {
        timing.iterate();
    }
    timing.report();
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["bare_hits"] = static_cast<double>(bareHits);
}
BENCHMARK(BM_SearchDialogsFullText)->UseManualTime()->Unit(benchmark::kMillisecond);

// How many task candidates a search's task stages get for `chunks`, over the whole library.
qsizetype taskCandidates(AppDatabase& database, const QList<quillory::WorkspaceSearchChunk>& chunks)
{
    return runToCompletion(database.read<qsizetype>([&chunks](SqliteConnection& connection) {
        return static_cast<qsizetype>(
            quillory::ConversationTextSearch::candidates(connection, quillory::SearchScope{}, chunks).size());
    }));
}

// The index is built by the second search without a write in between, so all runs but the
// first two look up.
void BM_TaskStagesLookup(benchmark::State& state)
{
    BenchLibrary& bench = library();
    const QList<quillory::WorkspaceSearchChunk> chunks = quillory::WorkspaceSearchMatcher::searchChunks(kPlantedWord);
    qsizetype candidates = 0;
    for (auto _ : state) {
        candidates = taskCandidates(*bench.database, chunks);
    }
    state.counters["candidates"] = static_cast<double>(candidates);
}
BENCHMARK(BM_TaskStagesLookup)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TaskStagesAfterWrite(benchmark::State& state)
{
    BenchLibrary& bench = library();
    const QList<quillory::WorkspaceSearchChunk> chunks = quillory::WorkspaceSearchMatcher::searchChunks(kPlantedWord);
    const QString taskId = bench.generated->conversationIds.front();
    QElapsedTimer timer;
    qsizetype candidates = 0;
    for (auto _ : state) {
        // Untimed: one changed row is enough to make the index stale.
        runToCompletion(bench.database->write<int>([&taskId](WriteContext& context) {
            return context.connection().execute(
                QStringLiteral("UPDATE conversations SET updated_at = updated_at WHERE id = ?"), {taskId});
        }));
        timer.start();
        candidates = taskCandidates(*bench.database, chunks);
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["candidates"] = static_cast<double>(candidates);
}
BENCHMARK(BM_TaskStagesAfterWrite)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_TaskStagesRead(benchmark::State& state)
{
    BenchLibrary& bench = library();
    const QStringList words =
        quillory::ConversationTextSearch::prefilterWords(quillory::WorkspaceSearchMatcher::searchChunks(kPlantedWord));
    qsizetype candidates = 0;
    for (auto _ : state) {
        candidates = runToCompletion(bench.database->read<qsizetype>([&words](SqliteConnection& connection) {
            return static_cast<qsizetype>(
                quillory::ConversationTextSearch::readCandidates(connection, quillory::SearchScope{}, words).size());
        }));
    }
    state.counters["candidates"] = static_cast<double>(candidates);
}
BENCHMARK(BM_TaskStagesRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs `search` per iteration and reports its time per 10,000 examined prompts.
template <class Search> void perTenThousand(benchmark::State& state, qint64 examined, Search&& search)
{
    QElapsedTimer timer;
    qint64 totalNs = 0;
    qsizetype hits = 0;
    for (auto _ : state) {
        timer.start();
        hits = static_cast<qsizetype>(search().size());
        totalNs += timer.nsecsElapsed();
    }
    const double msPerIteration = totalNs / 1e6 / static_cast<double>(state.iterations());
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["examined"] = static_cast<double>(examined);
    state.counters["ms_per_10k"] = msPerIteration * 10'000.0 / static_cast<double>(std::max<qint64>(1, examined));
}

void BM_CaseSensitiveScan(benchmark::State& state)
{
    BenchLibrary& bench = library();
    SearchRepository search(*bench.database);
    // "the" begins a word of most generated prompts; with case only "The" counts.
    const QString query = QStringLiteral("The");
    const qint64 candidates = runToCompletion(bench.database->read<qint64>([&query](SqliteConnection& connection) {
        return std::get<qint64>(*connection.queryScalar(QStringLiteral("SELECT COUNT(*) FROM dialog_fts WHERE "
                                                                       "dialog_fts MATCH ?"),
                                                        {quillory::FullTextQuery::expression(query, false)}));
    }));
    perTenThousand(state, candidates, [&] {
        return runToCompletion(search.searchDialogs(query, true, std::nullopt, std::nullopt, false, {}));
    });
}
BENCHMARK(BM_CaseSensitiveScan)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RegexScan(benchmark::State& state)
{
    BenchLibrary& bench = library();
    SearchRepository search(*bench.database);
    const QRegularExpression expression = *quillory::SearchRegex::compile(QStringLiteral("dead\\w+ \\d+"), false);
    perTenThousand(state, bench.visibleDialogs, [&] {
        return runToCompletion(search.searchDialogsByRegex(expression, std::nullopt, std::nullopt, {}));
    });
}
BENCHMARK(BM_RegexScan)->Unit(benchmark::kMillisecond)->UseRealTime();

const quillory::bench::BenchmarkRatio fullTextRatio{"full-text query, 50 hits with previews and ranges",
                                                    "BM_SearchDialogsFullText", "search", 1.2};

} // namespace
