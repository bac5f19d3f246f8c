// The sidebar's task list following a committed change, on a project of 10,000 tasks:
//
//   BM_SidebarStatusChange    Side "typed": one task's status is written through AppDatabase, the
//                             list watch runs its query again on the worker, and the sidebar's
//                             controller reduces, filters, orders and groups the records and brings
//                             its entry model up to date (the tile moves to its new group); timed
//                             until the model shows the new status. Side "bare", the floor: the
//                             same UPDATE and the project's list query stepped with the sqlite3 C
//                             API, every column read, nothing built, on a connection opened as the
//                             program opens its own. Both are timed in one loop; the program holds
//                             its file exclusively, so the bare side changes a copy of the library.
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
#include "paired_timing.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdexcept>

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

// The generated library, and a copy of it for the bare side: the program holds its file
// exclusively while it is open, and the two sides' changes stay out of each other's pages.
struct Library {
    QString path;
    QString bareCopyPath;
};

const Library& library()
{
    static testing::TemporaryStorageRoot root;
    static const Library generated = [] {
        Library made{root.filePath(QStringLiteral("data.sqlite")), root.filePath(QStringLiteral("bare-copy.sqlite"))};
        // Closed when it returns, its log folded into the file, so that the copy is the whole library.
        generateLibrary(made.path);
        if (!QFile::copy(made.path, made.bareCopyPath)) {
            throw std::runtime_error("the generated library could not be copied for the bare side");
        }
        return made;
    }();
    return generated;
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

void BM_SidebarStatusChange(benchmark::State& state)
{
    testing::ManualClock clock(kNowMs);
    AppDatabase database(library().path, clock);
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

    SqliteConnection connection(library().bareCopyPath);
    // The program's opening (WAL, synchronous NORMAL), so that both UPDATEs commit alike: with
    // SQLite's defaults every bare commit would wait for a disk sync the program never makes.
    AppSchema::openingSequence(connection, kNowMs);
    const QString listSql = ConversationListQueries::listOrderSql() + QStringLiteral("\nAND c.project_id = ?");
    qint64 bareEdit = 0;
    qint64 bareRows = 0;

    bench::PairedTiming timing(
        state, {{"bare", [&] { bareRows = changeStatusBare(connection, listSql, statusOf(++bareEdit)); }},
                {"typed", [&] { measuredChangeTyped(database, list, statusOf(++edit)); }}});
    for (auto _ : state) {
        timing.iterate();
    }
    timing.report();
    state.counters["rows"] = static_cast<double>(list.model().rowCount());
    state.counters["bare_rows"] = static_cast<double>(bareRows);
}

BENCHMARK(BM_SidebarStatusChange)->MinTime(1.0)->UseManualTime()->Unit(benchmark::kMillisecond);

const bench::BenchmarkRatio statusChangeRatio{"sidebar list after a status change (10,000 tasks)",
                                              "BM_SidebarStatusChange", "typed", 1.5};

} // namespace
} // namespace quillory
