// The sidebar's search as the user meets it: a library of QUILLORY_BENCH_DIALOGS prompts (100,000
// by default) in tasks of 10 prompts and projects of 400 tasks, the program's window at 1440 x 900,
// and a word that most prompts hold. Each benchmark times the search in the window ("typed") and
// the bare statements it comes down to ("bare", the floor) in one loop; the bare side steps them on
// a connection of its own, over a copy of the library (the program holds its file exclusively),
// and each side starts from the window at rest with the task list shown.
//
//   BM_SidebarSearch             The largest project (the first) shown. Typed: from the end of the
//                                search box's 180 ms pause (the moment the search service starts
//                                its query) to the results painted: the full-text and task stages
//                                on the database worker, the hits organised like the task list,
//                                the previews of the first screenful read, the rows in view
//                                measured and the window painted. Bare: the full-text statement
//                                that returns the same hits, then the excerpts of the first 50.
//   BM_SidebarSearchAllProjects  Every project shown, a word that most of the library's prompts
//                                hold. Typed: from the end of the pause to the first screenful
//                                painted. Bare: the ranked full-text statement with its excerpts
//                                for the first 50 hits, stepped as one. Counters: hits, bare_hits;
//                                guiLongestStallMs and guiLongestBusyMs (bench::GuiStallProbe) from
//                                the pause's end until the list has measured its rows and read the
//                                previews around the view, and on through clearing the field;
//                                clearMs, from clearing the field to the task list painted;
//                                rssBeforeMiB, the resident memory with the task list shown before
//                                the first search, rssAfterMiB, the most after a search had filled,
//                                and rssClearedMiB, the most once the field had been cleared and
//                                what the search freed had had time to go back (each repetition's
//                                figures are its own searches', so the last repetition's tell
//                                whether memory grows with every search). The bare side's
//                                connection is open beside them: its page cache, some 2 MB, is in
//                                the figures after a search.
//
// Run through scripts/bench.sh.
#include "app/running_app.h"
#include "app/storage_scope.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/search/sidebar_search_results_controller.h"
#include "application/services/search/workspace_search_service.h"
#include "application/workspace/sidebar/sidebar_task_list_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "core/utils/clock.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/repositories/dialog_full_text_search.h"
#include "infrastructure/repositories/full_text_query.h"
#include "presentation/workspace/sidebar/sidebar_search_results_list.h"
#include "support/library_generator.h"
#include "support/run_to_completion.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "application_end.h"
#include "bare_sql.h"
#include "benchmark_ratio.h"
#include "generated_bench_library.h"
#include "gui_stall_probe.h"
#include "paired_timing.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace quillory {
namespace {

constexpr QSize kWindowSize{1440, 900};
constexpr int kDialogsPerTask = 10;
constexpr int kTasksPerProject = 400;
constexpr int kFirstHits = 50;
// A word of the generator's vocabulary that most prompts hold, and one that more than four in five
// hold (the vocabulary has it twice).
const QString kQuery = QStringLiteral("the");
const QString kCommonQuery = QStringLiteral("draft");

testing::LibraryShape libraryShape()
{
    testing::LibraryShape shape;
    shape.seed = 9;
    shape.dialogsPerConversation = kDialogsPerTask;
    shape.conversationsPerProject = kTasksPerProject;
    shape.projects = std::max(1, bench::requestedDialogs() / (kDialogsPerTask * kTasksPerProject));
    shape.snippets = 200;
    return shape;
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// The program's window over the generated library. The library is generated before the program
// opens it, so that no view follows the generation's writes.
struct SearchWindow {
    SearchWindow()
        : running([this](const QString& preferencesPath) { generate(preferencesPath); })
    {
        running.window->resize(kWindowSize);
        app = running.shownWorkspace();
        if (app == nullptr) {
            fail("the workspace did not come up");
        }
        projectId = library.projectIds.front();
    }

    void generate(const QString& preferencesPath)
    {
        const QString file = QFileInfo(preferencesPath).dir().filePath(QStringLiteral("library/data.sqlite"));
        AppDatabase database(file, SystemClock::shared());
        QElapsedTimer timer;
        timer.start();
        library = testing::LibraryGenerator(database).generate(libraryShape());
        testing::runToCompletion(database.close());
        // The program holds its library file exclusively, so the bare statements read a copy.
        bareCopyPath = QFileInfo(preferencesPath).dir().filePath(QStringLiteral("bare-copy.sqlite"));
        if (!QFile::copy(file, bareCopyPath)) {
            fail("the library could not be copied for the bare statement");
        }
        std::fprintf(stderr, "generated %lld prompts in %.1f s\n", static_cast<long long>(library.dialogIds.size()),
                     timer.elapsed() / 1000.0);
    }

    WorkspaceSearchService& service() { return app->workspace().search(); }
    SidebarSearchResultsController& results() { return *app->controller().searchResults(); }

    // Shows the project's task list (every project's for none) with the field empty.
    void show(const std::optional<QString>& project)
    {
        service().clear();
        WorkspaceScreenController& controller = app->controller();
        if (controller.taskList().projectFilter() != project) {
            testing::runToCompletion(controller.selectProject(project));
        }
        // A user types into a list that is shown, so its reload finishes before the search is typed
        // instead of queueing ahead of it.
        QTest::qWait(800);
        QCoreApplication::sendPostedEvents();
        running.window->repaint();
    }

    // Types the query and waits out the pause; answers the time from the start of the service's
    // query to the results painted (the first screenful with its previews).
    double search(const QString& query)
    {
        QElapsedTimer clock;
        bool started = false;
        const QMetaObject::Connection connection = QObject::connect(&service(), &WorkspaceSearchService::changed, [&] {
            if (!started && service().isSearching()) {
                started = true;
                clock.start();
            }
        });
        service().setQueryText(query);
        const bool answered = QTest::qWaitFor(
            [&] {
                return started && !service().isSearching() && service().hasSearched() &&
                       results().content().tasks.results == service().sharedDialogResults();
            },
            120000);
        QObject::disconnect(connection);
        if (!answered) {
            fail("the search did not answer");
        }
        QCoreApplication::sendPostedEvents();
        running.window->repaint();
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        hits = qint64(service().dialogResults().size());
        return seconds;
    }

    // Waits until the list has measured its rows and read the previews around the view.
    void waitUntilFilled()
    {
        const auto* list =
            running.window->findChild<SidebarSearchResultsList*>(QStringLiteral("workspaceSidebarSearchResultsList"));
        const bool filled = QTest::qWaitFor(
            [&] {
                return list != nullptr && list->extents().estimatedCount() == 0 && !results().previews().isReading();
            },
            120000);
        if (!filled) {
            fail("the result list did not fill");
        }
    }

    // Clears the field; answers the time to the task list painted.
    double clear()
    {
        QElapsedTimer clock;
        clock.start();
        service().clear();
        QCoreApplication::sendPostedEvents();
        running.window->repaint();
        return double(clock.nsecsElapsed()) / 1e6;
    }

    testing::GeneratedLibrary library;
    QString bareCopyPath;
    QString projectId;
    qint64 hits = 0;
    testing::RunningApp running;
    WorkspaceScopedApp* app = nullptr;
    double rssBeforeMiB = 0;
};

// Shown once for every benchmark; the window and its library go before the application does.
SearchWindow& window()
{
    static SearchWindow& shown = bench::keptUntilApplicationEnd(std::make_unique<SearchWindow>());
    return shown;
}

void BM_SidebarSearch(benchmark::State& state)
{
    SearchWindow& shown = window();
    SqliteConnection connection(shown.bareCopyPath);
    const QString expression = FullTextQuery::expression(kQuery, false);
    qint64 bareHits = 0;
    const auto bareFts = [&] {
        // ?3, the task scope, stays unbound: NULL, every task of the project. The first
        // screenful's index rows (the hits' first column) are kept for their excerpts.
        QString first = QStringLiteral("[");
        qint64 kept = 0;
        bareHits = bench::stepEveryColumn(connection.handle(), DialogFullTextSearch::rankedHitsSql(),
                                          {expression, shown.projectId}, [&](sqlite3_stmt* statement) {
                                              if (kept < kFirstHits) {
                                                  first += (kept++ > 0 ? QStringLiteral(",") : QString()) +
                                                           QString::number(sqlite3_column_int64(statement, 0));
                                              }
                                          });
        first += QLatin1Char(']');
        benchmark::DoNotOptimize(
            bench::stepEveryColumn(connection.handle(), DialogFullTextSearch::previewsSql(), {expression, first}));
    };
    // The last search's rows are measured and its previews read on idle turns and on the worker:
    // both sides start once that is done and the task list is shown again.
    const auto atRest = [&] { shown.show(shown.projectId); };
    bench::PairedTiming timing(state,
                               {{"bare", bareFts, atRest}, {"typed", [&] { return shown.search(kQuery); }, atRest}});
    for (auto _ : state) {
        timing.iterate();
    }
    timing.report();
    state.counters["hits"] = static_cast<double>(shown.hits);
    state.counters["bare_hits"] = static_cast<double>(bareHits);
}

void BM_SidebarSearchAllProjects(benchmark::State& state)
{
    SearchWindow& shown = window();
    SqliteConnection connection(shown.bareCopyPath);
    const QString expression = FullTextQuery::expression(kCommonQuery, false);
    // The program's statement of the ranked hits (its joins and visibility filters) with their
    // excerpts, cut to the first screenful: one statement answering it.
    QString sql = DialogFullTextSearch::rankedHitsSql();
    sql.replace(sql.indexOf(QStringLiteral("SELECT\n")), 7,
                QStringLiteral("SELECT\nsnippet(dialog_fts, 2, '<mark>', '</mark>', ' \u2026 ', 18) AS preview,\n"));
    sql += QStringLiteral("\nLIMIT %1").arg(kFirstHits);
    qint64 bareHits = 0;

    double longestStallMs = 0;
    double longestBusyMs = 0;
    double clearMs = 0;
    double rssAfterMiB = 0;
    double rssClearedMiB = 0;
    // Answers the time to the first screenful only; the stall probe runs on until the field is
    // cleared, and the memory is read after.
    const auto typed = [&] {
        bench::GuiStallProbe stalls;
        stalls.start();
        const double seconds = shown.search(kCommonQuery);
        shown.waitUntilFilled();
        rssAfterMiB = std::max(rssAfterMiB, residentMiB());
        clearMs = std::max(clearMs, shown.clear());
        QTest::qWait(200);
        stalls.stop();
        rssClearedMiB = std::max(rssClearedMiB, residentMiB());
        longestStallMs = std::max(longestStallMs, stalls.longestStallMs());
        longestBusyMs = std::max(longestBusyMs, stalls.longestBusyMs());
        return seconds;
    };
    const auto atRest = [&] { shown.show(std::nullopt); };
    const auto typedAtRest = [&] {
        atRest();
        if (shown.rssBeforeMiB == 0) {
            shown.rssBeforeMiB = residentMiB();
        }
    };
    bench::PairedTiming timing(
        state, {{"bare", [&] { bareHits = bench::stepEveryColumn(connection.handle(), sql, {expression}); }, atRest},
                {"typed", typed, typedAtRest}});
    for (auto _ : state) {
        timing.iterate();
    }
    timing.report();
    state.counters["hits"] = static_cast<double>(shown.hits);
    state.counters["bare_hits"] = static_cast<double>(bareHits);
    state.counters["guiLongestStallMs"] = longestStallMs;
    state.counters["guiLongestBusyMs"] = longestBusyMs;
    state.counters["clearMs"] = clearMs;
    state.counters["rssBeforeMiB"] = shown.rssBeforeMiB;
    state.counters["rssAfterMiB"] = rssAfterMiB;
    state.counters["rssClearedMiB"] = rssClearedMiB;
}

BENCHMARK(BM_SidebarSearch)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SidebarSearchAllProjects)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

const bench::BenchmarkRatio searchRatio{"sidebar search, largest project (results painted)", "BM_SidebarSearch",
                                        "typed", 2.0};
const bench::BenchmarkRatio allProjectsRatio{"sidebar search, every project (first screenful painted)",
                                             "BM_SidebarSearchAllProjects", "typed", 2.0};

} // namespace
} // namespace quillory
