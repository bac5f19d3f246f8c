// The sidebar's task list following a committed change, on a project of 10,000 tasks:
//
//   BM_SidebarStatusChange*   Typed: one task's status is written through AppDatabase, the list
//                             watch runs its query again on the worker, and the sidebar's
//                             controller reduces, filters, orders and groups the records and brings
//                             its entry model up to date (the tile moves to its new group); timed
//                             until the model shows the new status. Bare: the same UPDATE and the
//                             project's list query stepped with the sqlite3 C API, every column
//                             read, nothing built, on a connection opened as the program opens
//                             its own.
//
// Run through scripts/bench.sh.
#include "application/workspace/sidebar/sidebar_task_list_controller.h"
#include "application/workspace/sidebar/workspace_sidebar_quick_action_controller.h"
#include "core/id_generator.h"
#include "core/utils/timer_factory.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/app_schema.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/conversation_list_queries.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/project_repository.h"
#include "support/manual_clock.h"
#include "support/run_to_completion.h"
#include "support/temporary_storage_root.h"

#include "bare_sql.h"

#include "benchmark_ratio.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace quillory {
namespace {

constexpr qint64 kNowMs = 1'700'000'000'000;
constexpr int kTasks = 10'000;
const QString kProject = QStringLiteral("project_big");

QString taskId(int task)
{
    return QStringLiteral("conversation_%1").arg(task);
}

void generateLibrary(const QString& path)
{
    SqliteConnection connection(path);
    AppSchema::openingSequence(connection, kNowMs);
    const QStringList statuses = {QStringLiteral("OPEN"), QStringLiteral("EXECUTING"), QStringLiteral("DONE"),
                                  QStringLiteral("DRAFT"), QStringLiteral("REJECTED")};
    connection.inTransaction([&] {
        connection.execute(QStringLiteral("INSERT INTO projects (id, name, normalized_name, created_at, updated_at) "
                                          "VALUES (?, 'Big', 'big', ?, ?)"),
                           {kProject, kNowMs, kNowMs});
        for (int task = 0; task < kTasks; ++task) {
            const qint64 time = kNowMs - qint64{task} * 600'000;
            const QString status = statuses.at(task % statuses.size());
            connection.execute(
                QStringLiteral("INSERT INTO conversations (id, project_id, title, status, derived_title, preview_text, "
                               "dialog_count, open_dialog_count, pinned, priority, created_at, updated_at, "
                               "last_activity_at, completed_at) VALUES (?, ?, ?, ?, 'x', ?, 3, 1, ?, ?, ?, ?, ?, ?)"),
                {taskId(task), kProject, QStringLiteral("Quarterly planning notes %1").arg(task), status,
                 QStringLiteral("Summarise the attached meeting notes in five bullet points"),
                 qint64{task % 25 == 0 ? 1 : 0}, qint64{1 + task % 5}, time, time, time,
                 status == QStringLiteral("DONE") ? SqlValue(time) : SqlValue()});
        }
    });
}

const QString& libraryPath()
{
    static testing::TemporaryStorageRoot root;
    static const QString path = [] {
        const QString file = root.filePath(QStringLiteral("data.sqlite"));
        generateLibrary(file);
        return file;
    }();
    return path;
}

// The watched task's status flips between two groups, so every change moves its tile.
QString statusOf(qint64 edit)
{
    return edit % 2 == 0 ? QStringLiteral("OPEN") : QStringLiteral("EXECUTING");
}

const QString kWatchedTask = taskId(7);

QString shownStatus(const SidebarTaskListController& list)
{
    const int row = list.model().rowOfConversation(kWatchedTask);
    return row < 0 ? QString() : list.model().index(row).data(SidebarEntryListModel::StatusRole).toString();
}

// One change of each side in a function of its own, so that callgrind can count exactly the
// changes (--toggle-collect='*measuredChangeTyped*' and '*changeStatusBare*') and not the
// library's set-up. The toggle holds for the thread that enters the function: the typed count is
// the GUI thread's, everything after the query; the worker's query and write come from a run
// collected whole (their inclusive cost over their calls).
[[gnu::noinline]] void changeStatusTyped(AppDatabase& database, const SidebarTaskListController& list,
                                         const QString& status)
{
    QCoro::Task<> write = database.write<void>([status](WriteContext& context) {
        context.connection().execute(QStringLiteral("UPDATE conversations SET status = ? WHERE id = ?"),
                                     {status, kWatchedTask});
        context.noteChange(QStringLiteral("conversations"), TableChangeKind::update);
    });
    while (shownStatus(list) != status || !write.isReady()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

[[gnu::noinline]] void measuredChangeTyped(AppDatabase& database, const SidebarTaskListController& list,
                                           const QString& status)
{
    changeStatusTyped(database, list, status);
}

[[gnu::noinline]] qint64 changeStatusBare(SqliteConnection& connection, const QString& listSql, const QString& status)
{
    connection.execute(QStringLiteral("UPDATE conversations SET status = ? WHERE id = ?"), {status, kWatchedTask});
    return bench::stepEveryColumn(connection.handle(), listSql, {kProject});
}

void BM_SidebarStatusChangeTyped(benchmark::State& state)
{
    testing::ManualClock clock(kNowMs);
    AppDatabase database(libraryPath(), clock);
    IdGenerator ids;
    ConversationRepository conversations(database, ids, clock);
    ProjectRepository projects(database, ids, clock);
    WorkspaceSidebarQuickActionController quickActions;
    SidebarTaskListController list(conversations, projects, quickActions, QtTimerFactory::shared());
    list.setProjectFilter(kProject);
    while (shownStatus(list).isEmpty()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    qint64 edit = 0;
    // One change before the timing: the first one fills what later changes reuse (the places of
    // the ordered tasks), which no user waits for twice.
    changeStatusTyped(database, list, statusOf(++edit));
    for (auto _ : state) {
        measuredChangeTyped(database, list, statusOf(++edit));
    }
    state.counters["rows"] = static_cast<double>(list.model().rowCount());
}

void BM_SidebarStatusChangeBareSql(benchmark::State& state)
{
    SqliteConnection connection(libraryPath());
    // The program's opening (WAL, synchronous NORMAL), so that both UPDATEs commit alike: with
    // SQLite's defaults every bare commit would wait for a disk sync the program never makes.
    AppSchema::openingSequence(connection, kNowMs);
    static const QString listSql = ConversationListQueries::listOrderSql() + QStringLiteral("\nAND c.project_id = ?");
    qint64 edit = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        rows = changeStatusBare(connection, listSql, statusOf(++edit));
    }
    state.counters["rows"] = static_cast<double>(rows);
}

BENCHMARK(BM_SidebarStatusChangeTyped)->MinTime(1.0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SidebarStatusChangeBareSql)->MinTime(1.0)->UseRealTime()->Unit(benchmark::kMillisecond);

const bench::BenchmarkRatio statusChangeRatio{"sidebar list after a status change (10,000 tasks)",
                                              "BM_SidebarStatusChangeTyped", "BM_SidebarStatusChangeBareSql", 1.5};

} // namespace
} // namespace quillory
