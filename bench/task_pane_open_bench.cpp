// Opening a task of 2,000 prompts in the task pane, offscreen:
//
//   BM_TaskPane              Three sides timed in one loop, each against the first:
//                            bare    The task's prompt-list query stepped with the sqlite3 C API,
//                                    every column read, nothing built, over a copy of the library's
//                                    file (the program holds the file itself exclusively), its
//                                    connection set up as the program's is (the same page cache
//                                    above all).
//                            open    From nothing to the first painted frame: the task's row and
//                                    its prompt list are watched as the pane watches them (each
//                                    query runs on the database worker; the list's first prompts
//                                    come ahead of the rest), the timeline's rows are built from
//                                    what came, the rows in view are measured exactly (the rest
//                                    estimated), and the timeline is painted at 900 x 700 (only the
//                                    cards in view). Waiting for the rest of the list is not timed;
//                                    `wholeListMs` is when it was in the model.
//                            switch  The same as the program opens a task: in a pane already on
//                                    screen with a task of three prompts, the large task's queries
//                                    go to the worker first, the task before is let go while they
//                                    run, then the rows are built and the first frame painted.
//                                    Waiting for the rest of the list, and going back to the small
//                                    task after each run, are not timed; its counters are named
//                                    `switch_...`.
//   BM_TaskPaneOpenMeasured  The open, then the event loop runs until the whole list is in and
//                            the idle batches have measured every row exactly: the whole work,
//                            spread out.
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
#include "paired_timing.h"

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

// Fonts and the platform's first paint load once per program, not per opened task.
void warmUpPainting()
{
    DialogTimelineModel model;
    DialogTimelineView view(model);
    view.resize(900, 700);
    benchmark::DoNotOptimize(view.grab().cacheKey());
}

// What one opening of the task showed, and when.
struct PaneOpening {
    double firstFrameSeconds = 0;
    double wholeListMs = 0;
    qint64 rowsInFirstFrame = 0;
    qint64 measuredForFirstFrame = 0;
    qint64 rows = 0;
};

// Opens the task in a new pane and paints its first frame, then waits for the rest of the list;
// with `measureAll`, then runs the event loop until every row is measured exactly.
PaneOpening openTaskPane(PaneRepositories& repositories, const QString& taskId, bool measureAll)
{
    PaneOpening opening;
    QElapsedTimer sinceStart;
    sinceStart.start();
    DialogTimelineModel model;
    DialogTimelineView view(model);
    view.resize(900, 700);
    std::optional<Conversation> row;
    bool hasRow = false;
    bool hasPrompts = false;
    bool hasWholeList = false;
    const auto rowWatch = repositories.conversations.watchById(taskId, [&](const std::optional<Conversation>& result) {
        row = result;
        hasRow = true;
    });
    const auto promptsWatch = repositories.dialogs.watchDialogsForConversation(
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
    opening.firstFrameSeconds = double(sinceStart.nsecsElapsed()) / 1e9;
    opening.measuredForFirstFrame = view.extents().measuredCount();
    opening.rowsInFirstFrame = model.rowCount();
    while (!hasWholeList) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    opening.wholeListMs = double(sinceStart.nsecsElapsed()) / 1e6;
    while (measureAll && view.extents().estimatedCount() > 0) {
        QCoreApplication::processEvents();
    }
    opening.rows = model.rowCount();
    return opening;
}

// The last opening's rows, and when the whole list was in, on average.
void reportOpening(benchmark::State& state, const PaneOpening& last, double wholeListMsSum)
{
    state.counters["rows"] = static_cast<double>(last.rows);
    state.counters["rowsInFirstFrame"] = static_cast<double>(last.rowsInFirstFrame);
    state.counters["measuredForFirstFrame"] = static_cast<double>(last.measuredForFirstFrame);
    state.counters["wholeListMs"] = benchmark::Counter(wholeListMsSum, benchmark::Counter::kAvgIterations);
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

void BM_TaskPane(benchmark::State& state)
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
    // The program holds its file exclusively; the bare statement reads the copy made beside it.
    SqliteConnection bareConnection(generated.bareCopyPath);
    // With SQLite's own 2 MB of pages the list (about 10 MB) was read from the file again on every
    // run, which the program's connection does not do.
    AppSchema::applyConnectionPragmas(bareConnection);
    PaneRepositories repositories(*generated.database);
    warmUpPainting();

    // The switching side's pane stays on screen for the whole loop, showing the small task between
    // its runs; each opening builds its own.
    DialogTimelineModel switchModel;
    DialogTimelineView switchView(switchModel);
    switchView.resize(900, 700);
    std::unique_ptr<ShownTask> shown = switchTo(repositories, switchModel, switchView, smallTaskId, nullptr);
    waitForWholeList(*shown);
    qint64 switchRows = 0;
    qint64 switchRowsInFirstFrame = 0;
    qint64 switchMeasuredForFirstFrame = 0;

    qint64 bareRows = 0;
    PaneOpening opening;
    double wholeListMsSum = 0;
    bench::PairedTiming timing(
        state, {{"bare",
                 [&] {
                     bareRows = bench::stepEveryColumn(
                         bareConnection.handle(), DialogRepository::dialogListItemsForConversationSql(), {largeTaskId});
                 }},
                {"open",
                 [&] {
                     opening = openTaskPane(repositories, largeTaskId, false);
                     wholeListMsSum += opening.wholeListMs;
                     return opening.firstFrameSeconds;
                 }},
                {"switch", [&] {
                     QElapsedTimer clock;
                     clock.start();
                     shown = switchTo(repositories, switchModel, switchView, largeTaskId, std::move(shown));
                     const double seconds = double(clock.nsecsElapsed()) / 1e9;
                     switchRowsInFirstFrame = switchModel.rowCount();
                     switchMeasuredForFirstFrame = switchView.extents().measuredCount();
                     waitForWholeList(*shown);
                     switchRows = switchModel.rowCount();
                     // Back to the small task before any other side runs: left on screen, the large task's
                     // rows would be measured in idle batches while the others wait on the event loop.
                     shown = switchTo(repositories, switchModel, switchView, smallTaskId, std::move(shown));
                     waitForWholeList(*shown);
                     return seconds;
                 }}});
    for (auto _ : state) {
        timing.iterate();
    }
    timing.report();
    reportOpening(state, opening, wholeListMsSum);
    state.counters["bare_rows"] = static_cast<double>(bareRows);
    state.counters["switch_rows"] = static_cast<double>(switchRows);
    state.counters["switch_rowsInFirstFrame"] = static_cast<double>(switchRowsInFirstFrame);
    state.counters["switch_measuredForFirstFrame"] = static_cast<double>(switchMeasuredForFirstFrame);
}

void BM_TaskPaneOpenMeasured(benchmark::State& state)
{
    bench::GeneratedBenchLibrary& generated = library();
    const QString taskId = generated.generated.largeConversationId;
    PaneRepositories repositories(*generated.database);
    warmUpPainting();
    PaneOpening opening;
    double wholeListMsSum = 0;
    for (auto _ : state) {
        opening = openTaskPane(repositories, taskId, true);
        wholeListMsSum += opening.wholeListMs;
    }
    reportOpening(state, opening, wholeListMsSum);
}

BENCHMARK(BM_TaskPane)->MinTime(1.0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TaskPaneOpenMeasured)->MinTime(1.0)->UseRealTime()->Unit(benchmark::kMillisecond);

const bench::BenchmarkRatio openRatio{"task pane open (2,000 prompts)", "BM_TaskPane", "open", 2.0};
const bench::BenchmarkRatio switchRatio{"task pane switch to 2,000 prompts", "BM_TaskPane", "switch", 2.0};

} // namespace
} // namespace quillory
