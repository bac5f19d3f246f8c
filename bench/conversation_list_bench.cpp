// The task list queries over a generated library of 10,000 tasks and 100,000 prompts, each next
// to the bare SQL of the same query, both timed in one loop on the same connection:
//
//   BM_ListOrder    The list-order query. Repository: ConversationListQueries::listOrderRecords,
//                   which reads every row into a ConversationListOrderRecord and puts the list in
//                   pack order. Bare: the same SQL text stepped with the sqlite3 C API, every
//                   column read, nothing built or sorted.
//   BM_Summaries    The summaries query (tasks joined to their projects), the same way.
//
// The library: 40 projects (two marked pending delete), tasks with priorities 1 to 5, one in
// 25 pinned, one in 50 archived, one in 20 a conflict copy of an earlier task, ten prompts each.
// The difference between a pair is what reading into records and ordering costs. The repository
// side also reports alloc_per_result_byte: the bytes its read allocates per byte of the list it
// hands out (the aim is at most 2).
//
// Run through scripts/bench.sh.
#include "infrastructure/database/app_schema.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/repositories/conversation_list_queries.h"
#include "support/temporary_storage_root.h"

#include "allocation_count.h"
#include "bare_sql.h"

#include "benchmark_ratio.h"
#include "paired_timing.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace quillory {
namespace {

constexpr qint64 kNowMs = 1'700'000'000'000;
constexpr int kProjects = 40;
constexpr int kTasks = 10'000;
constexpr int kPromptsPerTask = 10;

QString projectId(int project)
{
    return QStringLiteral("project_%1").arg(project);
}

QString taskId(int task)
{
    return QStringLiteral("conversation_%1").arg(task);
}

void generateLibrary(SqliteConnection& connection)
{
    const QString insertProject = QStringLiteral(
        "INSERT INTO projects (id, name, normalized_name, created_at, updated_at) VALUES (?, ?, ?, ?, ?)");
    const QString insertTask = QStringLiteral(
        "INSERT INTO conversations (id, project_id, title, task_notes, status, derived_title, preview_text, "
        "dialog_count, open_dialog_count, pinned, priority, created_at, updated_at, last_activity_at, completed_at, "
        "archived_at, conflict_group_id, conflict_origin_conversation_id, conflict_source_device_name, "
        "conflict_created_at) VALUES (?, ?, ?, ?, ?, 'Untitled conversation', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?)");
    const QString insertPrompt = QStringLiteral(
        "INSERT INTO dialogs (id, conversation_id, status, draft_text, plain_text_search_body, sort_order, "
        "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    const QString markDeleted =
        QStringLiteral("INSERT INTO entity_sync_meta (entity_type, entity_id, dirty, pending_delete, updated_at) "
                       "VALUES ('project', ?, 1, 1, ?)");
    const QString body = QStringLiteral("Summarise the attached meeting notes in five bullet points, keep the action "
                                        "items with their owners and dates, and flag anything left undecided.");
    const QStringList statuses = {QStringLiteral("OPEN"), QStringLiteral("EXECUTING"), QStringLiteral("DONE")};

    connection.inTransaction([&] {
        for (int project = 0; project < kProjects; ++project) {
            const QString name = QStringLiteral("Client project %1").arg(project);
            connection.execute(insertProject, {projectId(project), name, name.toLower(), kNowMs, kNowMs});
            if (project % 20 == 19) {
                connection.execute(markDeleted, {projectId(project), kNowMs});
            }
        }
        for (int task = 0; task < kTasks; ++task) {
            const qint64 time = kNowMs - qint64{task} * 60'000;
            const bool copy = task % 20 == 19;
            const SqlValue none;
            const QString status = statuses.at(task % statuses.size());
            connection.execute(
                insertTask,
                {taskId(task), projectId(task % kProjects),
                 task % 7 == 0 ? none : SqlValue(QStringLiteral("Quarterly planning notes %1").arg(task)),
                 task % 3 == 0 ? SqlValue(QStringLiteral("Follow up with the team")) : none, status, body.left(160),
                 qint64{kPromptsPerTask}, qint64{task % kPromptsPerTask}, qint64{task % 25 == 0 ? 1 : 0},
                 qint64{1 + task % 5}, time, time, task % 11 == 0 ? 0 : time,
                 status == QStringLiteral("DONE") ? SqlValue(time) : none, task % 50 == 0 ? SqlValue(time) : none,
                 copy ? SqlValue(taskId(task - 1)) : none, copy ? SqlValue(taskId(task - 1)) : none,
                 copy ? SqlValue(QStringLiteral("Laptop")) : none, copy ? SqlValue(time) : none});
            for (int prompt = 0; prompt < kPromptsPerTask; ++prompt) {
                const QString text = QStringLiteral("%1 (%2.%3)").arg(body).arg(task).arg(prompt);
                connection.execute(insertPrompt,
                                   {QStringLiteral("dialog_%1_%2").arg(task).arg(prompt), taskId(task),
                                    statuses.at(prompt % statuses.size()), text, text, qint64{prompt}, time, time});
            }
        }
    });
}

// One library for every benchmark of the run.
SqliteConnection& library()
{
    static testing::TemporaryStorageRoot root;
    static std::unique_ptr<SqliteConnection> connection = [] {
        auto opened = std::make_unique<SqliteConnection>(root.filePath(QStringLiteral("data.sqlite")));
        AppSchema::openingSequence(*opened, kNowMs);
        generateLibrary(*opened);
        return opened;
    }();
    return *connection;
}

// Bytes allocated while reading `read`'s result, per byte the result keeps: what building and
// ordering the records cost in memory beyond the records themselves. Counted once, untimed.
template <typename Read> double allocatedPerResultByte(Read&& read)
{
    bench::AllocationCount count;
    const auto result = read();
    benchmark::DoNotOptimize(result.data());
    return static_cast<double>(count.allocatedBytes()) / static_cast<double>(count.retainedBytes());
}

// The repository's `read` of the library next to its statement `sql` stepped bare.
template <typename Read> void timeRead(benchmark::State& state, const QString& sql, Read read)
{
    SqliteConnection& connection = library();
    std::size_t rows = 0;
    qint64 bareRows = 0;
    bench::PairedTiming timing(state, {{"bare", [&] { bareRows = bench::stepEveryColumn(connection.handle(), sql); }},
                                       {"repository", [&] {
                                            const auto records = read(connection);
                                            rows = records.size();
                                            benchmark::DoNotOptimize(records.data());
                                        }}});
    for (auto _ : state) {
        timing.iterate();
    }
    timing.report();
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["bare_rows"] = static_cast<double>(bareRows);
    state.counters["alloc_per_result_byte"] = allocatedPerResultByte([&] { return read(connection); });
}

void BM_ListOrder(benchmark::State& state)
{
    timeRead(state, ConversationListQueries::listOrderSql(), &ConversationListQueries::listOrderRecords);
}

void BM_Summaries(benchmark::State& state)
{
    timeRead(state, ConversationListQueries::summariesSql(), &ConversationListQueries::summaries);
}

BENCHMARK(BM_ListOrder)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Summaries)->UseManualTime()->Unit(benchmark::kMillisecond);

const bench::BenchmarkRatio listOrderRatio{"task list order", "BM_ListOrder", "repository", 1.3};
const bench::BenchmarkRatio summariesRatio{"task summaries", "BM_Summaries", "repository", 1.3};

} // namespace
} // namespace quillory
