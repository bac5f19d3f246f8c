// Opening a task of 2,000 prompts in the task pane, offscreen:
//
//   BM_TaskPaneOpenTyped     From nothing to the first painted frame: the task's row and its
//                            prompt list are watched as the pane watches them (each query runs on
//                            the database worker; the list's first prompts come ahead of the
//                            rest), the timeline's rows are built from what came, the rows in
//                            view are measured exactly (the rest estimated), and the timeline is
//                            painted at 900 x 700 (only the cards in view). Waiting for the rest
//                            of the list is not timed; `wholeListMs` is when it was in the model.
//   BM_TaskPaneOpenMeasured  The same, then the event loop runs until the whole list is in and
//                            the idle batches have measured every row exactly: the whole work,
//                            spread out.
//   BM_TaskPaneSwitchTyped   The same as the program opens a task: in a pane already on screen
//                            with a task of three prompts, the large task's queries go to the
//                            worker first, the task before is let go while they run, then the
//                            rows are built and the first frame painted. Going back to the small
//                            task between repetitions, and waiting for the rest of the list, are
//                            not timed.
//   BM_TaskPaneOpenBareSql   The same prompt-list query stepped with the sqlite3 C API, every
//                            column read, nothing built, over a copy of the library's file (the
//                            program holds the file itself exclusively), its connection set up as
//                            the program's is (the same page cache above all).
//
// Run through scripts/bench.sh.
#include "application/workspace/pane/dialog_timeline_entries.h"
#include "application/workspace/pane/dialog_timeline_model.h"
#include "application/workspace/pane/task_pane_content_controller.h"
#include "core/id_generator.h"
#include "infrastructure/database/app_schema.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "infrastructure/repositories/dialog_repository.h"
#include "presentation/workspace/timeline/dialog_timeline_view.h"
#include "support/manual_clock.h"

#include "application_end.h"
#include "bare_sql.h"
#include "benchmark_ratio.h"
#include "generated_bench_library.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

namespace quillory {
namespace {

constexpr int kPrompts = 2'000;

// Kept for the whole run and closed before the application goes: its database worker needs it.
bench::GeneratedBenchLibrary& library()
{
    static bench::GeneratedBenchLibrary& generated = bench::keptUntilApplicationEnd([] {
        testing::LibraryShape shape;
        shape.seed = 17;
        shape.projects = 1;
        shape.conversationsPerProject = 2;
        shape.dialogsPerConversation = 3;
        shape.largeConversationDialogs = kPrompts;
        shape.snippets = 0;
        return bench::generateBenchLibrary(shape, bench::BareCopy::made);
    }());
    return generated;
}

// The pane's two repositories over the generated library.
struct PaneRepositories {
    explicit PaneRepositories(AppDatabase& database)
        : conversations(database, ids, clock)
        , dialogs(database)
    {
    }

    IdGenerator ids;
    testing::ManualClock clock{1'700'000'000'000};
    ConversationRepository conversations;
    DialogRepository dialogs;
};

// The timeline's rows from what a prompt list's watch delivered, as the pane's controller builds them.
std::vector<DialogTimelineEntry> timelineRows(const std::optional<Conversation>& task,
                                              const KeyedListDelivery<DialogListItem>& delivery)
{
    return DialogTimelineEntries::build(task && task->taskNotes ? *task->taskNotes : QString(),
                                        TaskNotesPlacement::last, delivery.records, delivery.complete);
}

// Opens the task and paints its first frame; with `measureAll`, then runs the event loop until
// every row is measured exactly.
void openTaskPane(benchmark::State& state, bool measureAll)
{
    bench::GeneratedBenchLibrary& generated = library();
    const QString taskId = generated.generated.largeConversationId;
    PaneRepositories repositories(*generated.database);
    ConversationRepository& conversations = repositories.conversations;
    DialogRepository& dialogs = repositories.dialogs;
    {
        // Fonts and the platform's first paint load once per program, not per opened task.
        DialogTimelineModel warmModel;
        DialogTimelineView warmView(warmModel);
        warmView.resize(900, 700);
        benchmark::DoNotOptimize(warmView.grab().cacheKey());
    }
    qint64 rows = 0;
    qint64 rowsInFirstFrame = 0;
    qint64 measuredForFirstFrame = 0;
    double wholeListMs = 0;
    for (auto _ : state) {
        QElapsedTimer sinceStart;
        sinceStart.start();
        DialogTimelineModel model;
        DialogTimelineView view(model);
        view.resize(900, 700);
        std::optional<Conversation> row;
        bool hasRow = false;
        bool hasPrompts = false;
        bool hasWholeList = false;
        const auto rowWatch = conversations.watchById(taskId, [&](const std::optional<Conversation>& result) {
            row = result;
            hasRow = true;
        });
        const auto promptsWatch = dialogs.watchDialogsForConversation(
            taskId,
            [&](const KeyedListDelivery<DialogListItem>& result) {
                // As the pane's controller takes them: the rows share the delivered list.
                hasPrompts = true;
                hasWholeList = result.complete;
                model.setRecords(timelineRows(row, result));
            },
            {}, TaskPaneContentController::promptsShownFirst);
        while (!hasRow || !hasPrompts) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        const QPixmap frame = view.grab();
        benchmark::DoNotOptimize(frame.cacheKey());
        measuredForFirstFrame = view.extents().measuredCount();
        rowsInFirstFrame = model.rowCount();
        if (!measureAll) {
            state.PauseTiming();
        }
        while (!hasWholeList) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        wholeListMs += double(sinceStart.nsecsElapsed()) / 1e6;
        if (!measureAll) {
            state.ResumeTiming();
        }
        while (measureAll && view.extents().estimatedCount() > 0) {
            QCoreApplication::processEvents();
        }
        rows = model.rowCount();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["rowsInFirstFrame"] = static_cast<double>(rowsInFirstFrame);
    state.counters["measuredForFirstFrame"] = static_cast<double>(measuredForFirstFrame);
    state.counters["wholeListMs"] = benchmark::Counter(wholeListMs, benchmark::Counter::kAvgIterations);
}

// One task shown in the pane: its watches and what they delivered.
struct ShownTask {
    std::optional<Conversation> row;
    bool hasRow = false;
    bool hasPrompts = false;
    bool hasWholeList = false;
    std::unique_ptr<QueryWatch<std::optional<Conversation>>> rowWatch;
    std::unique_ptr<QueryWatch<KeyedListDelivery<DialogListItem>>> promptsWatch;
};

// Shows `taskId` in the pane as its controller switches tasks, and paints the first frame; the
// rest of the task's prompts may still be on their way (waitForWholeList).
std::unique_ptr<ShownTask> switchTo(PaneRepositories& repositories, DialogTimelineModel& model,
                                    DialogTimelineView& view, const QString& taskId, std::unique_ptr<ShownTask> before)
{
    ConversationRepository& conversations = repositories.conversations;
    DialogRepository& dialogs = repositories.dialogs;
    auto shown = std::make_unique<ShownTask>();
    ShownTask* task = shown.get();
    task->rowWatch = conversations.watchById(taskId, [task](const std::optional<Conversation>& result) {
        task->row = result;
        task->hasRow = true;
    });
    task->promptsWatch = dialogs.watchDialogsForConversation(
        taskId,
        [task, &model](const KeyedListDelivery<DialogListItem>& result) {
            task->hasPrompts = true;
            task->hasWholeList = result.complete;
            model.setRecords(timelineRows(task->row, result));
        },
        {}, TaskPaneContentController::promptsShownFirst);
    before.reset();
    model.setRecords({});
    while (!task->hasRow || !task->hasPrompts) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const QPixmap frame = view.grab();
    benchmark::DoNotOptimize(frame.cacheKey());
    return shown;
}

void waitForWholeList(const ShownTask& task)
{
    while (!task.hasWholeList) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void BM_TaskPaneSwitchTyped(benchmark::State& state)
{
    bench::GeneratedBenchLibrary& generated = library();
    const QString largeTaskId = generated.generated.largeConversationId;
    QString smallTaskId;
    for (const QString& id : generated.generated.conversationIds) {
        if (id != largeTaskId) {
            smallTaskId = id;
            break;
        }
    }
    PaneRepositories repositories(*generated.database);
    DialogTimelineModel model;
    DialogTimelineView view(model);
    view.resize(900, 700);
    std::unique_ptr<ShownTask> shown;
    qint64 rowsInFirstFrame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        shown = switchTo(repositories, model, view, smallTaskId, std::move(shown));
        waitForWholeList(*shown);
        state.ResumeTiming();
        shown = switchTo(repositories, model, view, largeTaskId, std::move(shown));
        state.PauseTiming();
        rowsInFirstFrame = model.rowCount();
        waitForWholeList(*shown);
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(model.rowCount());
    state.counters["rowsInFirstFrame"] = static_cast<double>(rowsInFirstFrame);
    state.counters["measuredForFirstFrame"] = static_cast<double>(view.extents().measuredCount());
}

void BM_TaskPaneOpenTyped(benchmark::State& state)
{
    openTaskPane(state, false);
}

void BM_TaskPaneOpenMeasured(benchmark::State& state)
{
    openTaskPane(state, true);
}

void BM_TaskPaneOpenBareSql(benchmark::State& state)
{
    bench::GeneratedBenchLibrary& generated = library();
    // The program holds its file exclusively; the bare statement reads the copy made beside it.
    SqliteConnection connection(generated.bareCopyPath);
    // With SQLite's own 2 MB of pages the list (about 10 MB) was read from the file again on every
    // run, which the program's connection does not do.
    AppSchema::applyConnectionPragmas(connection);
    const QString taskId = generated.generated.largeConversationId;
    qint64 rows = 0;
    for (auto _ : state) {
        rows = bench::stepEveryColumn(connection.handle(), DialogRepository::dialogListItemsForConversationSql(),
                                      {taskId});
    }
    state.counters["rows"] = static_cast<double>(rows);
}

BENCHMARK(BM_TaskPaneOpenTyped)->MinTime(1.0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TaskPaneOpenMeasured)->MinTime(1.0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TaskPaneSwitchTyped)->MinTime(1.0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TaskPaneOpenBareSql)->MinTime(1.0)->UseRealTime()->Unit(benchmark::kMillisecond);

const bench::BenchmarkRatio openRatio{"task pane open (2,000 prompts)", "BM_TaskPaneOpenTyped",
                                      "BM_TaskPaneOpenBareSql", 2.0};
const bench::BenchmarkRatio switchRatio{"task pane switch to 2,000 prompts", "BM_TaskPaneSwitchTyped",
                                        "BM_TaskPaneOpenBareSql", 2.0};

} // namespace
} // namespace quillory
