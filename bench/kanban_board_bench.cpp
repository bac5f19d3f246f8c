// The kanban board over a generated library of 10,000 tasks (QUILLORY_BENCH_TASKS; one prompt
// each, in projects of 400 tasks), in the program's window at 1440 x 900 with all projects chosen.
// Each benchmark times a pair of sides in one loop, the floor first:
//
//   BM_KanbanKeystroke   Side "board": one keystroke in the board's search field: the text handed
//                        to the board, every task filtered and organised again, the columns' rows
//                        started and those in view measured, and the window painted. Before each
//                        keystroke (untimed) the board measures the rest on idle turns, as it does
//                        between the keys a user types. Side "bare", the floor: the same records
//                        filtered by the same text and sorted by recent activity, bare: the least a
//                        keystroke can cost.
//   BM_KanbanOpen        Side "board": from the workspace to the board's first frame: the board
//                        built, its tasks and projects read, organised and painted. The event loop
//                        runs as the program's does, a turn at a time, so the cards that the
//                        columns measure on idle turns after the frame are not counted; the
//                        "measuredForFirstFrame" counter says how many cards were measured. Side
//                        "sidebar", the floor, for scale: the sidebar switched from one project to
//                        all projects until its list of every task is painted, the board closed.
//
// Run through scripts/bench.sh.
#include "app/running_app.h"
#include "app/workspace_scoped_app.h"
#include "application/board/conversation_kanban_filter_engine.h"
#include "application/board/conversation_kanban_organizer.h"
#include "application/workspace/sidebar/sidebar_task_list_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "core/utils/clock.h"
#include "infrastructure/database/app_database.h"
#include "presentation/kanban/conversation_kanban_board.h"
#include "presentation/kanban/kanban_column.h"
#include "presentation/kanban/kanban_column_list_view.h"
#include "presentation/kanban/kanban_columns_area.h"
#include "presentation/kanban/kanban_toolbar.h"
#include "support/library_generator.h"
#include "support/run_to_completion.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include "benchmark_ratio.h"
#include "paired_timing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace quillory {
namespace {

constexpr QSize kWindowSize{1440, 900};
constexpr int kTasksPerProject = 400;
// Two queries a keystroke apart, typed in turn; the generator's titles hold both often.
const QString kQueries[] = {QStringLiteral("th"), QStringLiteral("the")};

int requestedTasks()
{
    const int tasks = qEnvironmentVariableIntValue("QUILLORY_BENCH_TASKS");
    return tasks > 0 ? tasks : 10'000;
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Runs the event loop a turn at a time, as the program's does, until `done` holds: a turn handles
// what is pending (a delivery, a paint, one idle batch), or waits for the next event.
template <class Predicate> void runUntil(Predicate done, const char* what)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 60000) {
            fail(what);
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

struct BoardWindow {
    BoardWindow()
        : running([this](const QString& preferencesPath) { generate(preferencesPath); })
    {
        running.window->resize(kWindowSize);
        app = running.shownWorkspace();
        if (app == nullptr) {
            fail("the workspace did not come up");
        }
        testing::runToCompletion(app->controller().selectProject(std::nullopt));
        QTest::qWait(500);
    }

    void generate(const QString& preferencesPath)
    {
        const QString file = QFileInfo(preferencesPath).dir().filePath(QStringLiteral("library/data.sqlite"));
        AppDatabase database(file, SystemClock::shared());
        testing::LibraryShape shape;
        shape.seed = 11;
        shape.dialogsPerConversation = 1;
        shape.conversationsPerProject = kTasksPerProject;
        shape.projects = std::max(1, requestedTasks() / kTasksPerProject);
        shape.maxVersionsPerDialog = 1;
        shape.snippets = 0;
        QElapsedTimer timer;
        timer.start();
        library = testing::LibraryGenerator(database).generate(shape);
        testing::runToCompletion(database.close());
        std::fprintf(stderr, "generated %d tasks in %.1f s\n", shape.projects * kTasksPerProject,
                     timer.elapsed() / 1000.0);
    }

    ConversationKanbanBoard* board() const
    {
        return running.window->findChild<ConversationKanbanBoard*>(QStringLiteral("workspaceKanbanBoard"));
    }

    // Opens the board and answers the time to its first frame with every column built.
    double open()
    {
        QElapsedTimer clock;
        clock.start();
        app->controller().openKanbanBoard();
        runUntil([&] { return board() != nullptr && board()->body() == ConversationKanbanBoardBody::columns; },
                 "the board did not show its columns");
        running.window->repaint();
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        measuredForFirstFrame = 0;
        for (const KanbanColumn* column : board()->columnsArea()->columns()) {
            const KanbanColumnExtents& extents = column->listView()->extents();
            measuredForFirstFrame += extents.rowCount() - extents.estimatedCount();
        }
        return seconds;
    }

    // Lets the columns measure every card, as they do on idle turns after a frame.
    void settle()
    {
        runUntil(
            [&] {
                for (const KanbanColumn* column : board()->columnsArea()->columns()) {
                    if (column->listView()->extents().estimatedCount() > 0) {
                        return false;
                    }
                }
                return true;
            },
            "the board did not measure its cards");
    }

    void close()
    {
        app->controller().closeKanbanBoard();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        running.window->repaint();
    }

    double keystroke()
    {
        QLineEdit* field = board()->toolbar()->searchField();
        const QString& query = kQueries[next++ % 2];
        QElapsedTimer clock;
        clock.start();
        field->setText(query);
        running.window->repaint();
        return double(clock.nsecsElapsed()) / 1e9;
    }

    double sidebarAllProjects()
    {
        WorkspaceScreenController& controller = app->controller();
        testing::runToCompletion(controller.selectProject(library.projectIds.front()));
        runUntil([&] { return controller.taskList().model().rowCount() < 1000; },
                 "the sidebar did not narrow to one project");
        running.window->repaint();
        QElapsedTimer clock;
        clock.start();
        testing::runToCompletion(controller.selectProject(std::nullopt));
        runUntil([&] { return controller.taskList().model().rowCount() >= requestedTasks(); },
                 "the sidebar did not list every task");
        running.window->repaint();
        return double(clock.nsecsElapsed()) / 1e9;
    }

    testing::GeneratedLibrary library;
    testing::RunningApp running;
    WorkspaceScopedApp* app = nullptr;
    int next = 0;
    int measuredForFirstFrame = 0;
};

// Kept for the whole run and never torn down: a window must not outlive the application object,
// which goes first when the program ends, and the process takes everything with it.
BoardWindow& window()
{
    static BoardWindow* const shown = new BoardWindow;
    return *shown;
}

void BM_KanbanKeystroke(benchmark::State& state)
{
    BoardWindow& shown = window();
    if (shown.board() == nullptr) {
        shown.open();
    }
    // The bare side filters the board's own records, as its source holds them with the field empty.
    shown.board()->toolbar()->searchField()->clear();
    QCoreApplication::processEvents();
    const std::vector<ConversationSummary> summaries = shown.board()->summaries();
    int next = 0;
    qint64 bareVisible = 0;
    const ConversationKanbanOrganizer::SortKey recent = [](const ConversationSummary& summary) {
        return summary.lastActivityAt;
    };
    const auto bareFilterSort = [&] {
        const ConversationKanbanFilters filters{.query = kQueries[next++ % 2]};
        const ConversationKanbanFilterResult result = ConversationKanbanFilterEngine::apply(summaries, filters);
        // The visible records copied out, as the bare way of filtering keeps them, then sorted.
        std::vector<ConversationSummary> kept;
        kept.reserve(result.visibleSummaries.size());
        for (const ConversationSummary* summary : result.visibleSummaries) {
            kept.push_back(*summary);
        }
        std::sort(kept.begin(), kept.end(), [&](const ConversationSummary& a, const ConversationSummary& b) {
            return ConversationKanbanOrganizer::precedes(a, b, recent);
        });
        bareVisible = qint64(kept.size());
        benchmark::DoNotOptimize(kept);
    };

    bench::PairedTiming timing(
        state, {{"bare", bareFilterSort}, {"board", [&] { return shown.keystroke(); }, [&] { shown.settle(); }}});
    for (auto _ : state) {
        timing.iterate();
    }
    timing.report();
    // The rows (cards and section headers) the board's columns hold after its last keystroke: a
    // board that filtered everything away painted nothing worth timing.
    qint64 rows = 0;
    for (const KanbanColumn* column : shown.board()->columnsArea()->columns()) {
        rows += column->listView()->extents().rowCount();
    }
    state.counters["rows"] = double(rows);
    state.counters["bare_rows"] = double(bareVisible);
    state.counters["tasks"] = double(summaries.size());
}

void BM_KanbanOpen(benchmark::State& state)
{
    BoardWindow& shown = window();
    // Every task: the board keeps the query a keystroke benchmark run before left in its field.
    if (shown.board() == nullptr) {
        shown.open();
    }
    shown.board()->toolbar()->searchField()->clear();
    QCoreApplication::processEvents();
    // Each side starts from the workspace: the board that the last opening left is closed first, so
    // that the sidebar's switch does not reorganise it too.
    const auto closeBoard = [&] {
        if (shown.board() != nullptr) {
            shown.close();
        }
    };
    bench::PairedTiming timing(state, {{"sidebar", [&] { return shown.sidebarAllProjects(); }, closeBoard},
                                       {"board", [&] { return shown.open(); }, closeBoard}});
    for (auto _ : state) {
        timing.iterate();
    }
    timing.report();
    state.counters["measuredForFirstFrame"] = double(shown.measuredForFirstFrame);
}

BENCHMARK(BM_KanbanKeystroke)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KanbanOpen)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

const bench::BenchmarkRatio keystrokeRatio{"board keystroke, 10,000 tasks (painted)", "BM_KanbanKeystroke", "board",
                                           1.5};
const bench::BenchmarkRatio openRatio{"board first frame beside the sidebar's, all tasks", "BM_KanbanOpen", "board",
                                      1.5};

} // namespace
} // namespace quillory
