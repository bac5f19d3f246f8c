// The sidebar's search in the largest project of a generated library, as the user meets it: a
// library of QUILLORY_BENCH_DIALOGS prompts (100,000 by default) in tasks of 10 prompts and
// projects of 400 tasks, the program's window at 1440 x 900 showing the first project, and a word
// that most of the project's prompts hold:
//
//   BM_SidebarSearchTyped    From the end of the search box's 180 ms pause (the moment the search
//                            service starts its query) to the results painted: the full-text and
//                            task stages on the database worker, the hits organised like the task
//                            list, the rows measured and the window painted.
//   BM_SidebarSearchBareFts  The full-text statement that returns the same hits with their
//                            snippets, stepped bare on a connection of its own (over a copy of
//                            the library: the program holds its file exclusively).
//
// Run through scripts/bench.sh.
#include "app/running_app.h"
#include "app/storage_scope.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/services/search/workspace_search_service.h"
#include "application/workspace/workspace_screen_controller.h"
#include "core/utils/clock.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/repositories/dialog_full_text_search.h"
#include "infrastructure/repositories/full_text_query.h"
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

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace quillory {
namespace {

constexpr QSize kWindowSize{1440, 900};
constexpr int kDialogsPerTask = 10;
constexpr int kTasksPerProject = 400;
// A word of the generator's vocabulary that most prompts hold.
const QString kQuery = QStringLiteral("the");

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

// The program's window over the generated library, showing its first project. The library is
// generated before the program opens it, so that no view follows the generation's writes.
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
        testing::runToCompletion(app->controller().selectProject(projectId));
        QTest::qWait(500);
    }

    void generate(const QString& preferencesPath)
    {
        const QString file = QFileInfo(preferencesPath).dir().filePath(QStringLiteral("library/data.sqlite"));
        AppDatabase database(file, SystemClock::shared());
        QElapsedTimer timer;
        timer.start();
        library = testing::LibraryGenerator(database).generate(libraryShape());
        testing::runToCompletion(database.close());
        // The program holds its library file exclusively, so the bare statement reads a copy.
        bareCopyPath = QFileInfo(preferencesPath).dir().filePath(QStringLiteral("bare-copy.sqlite"));
        if (!QFile::copy(file, bareCopyPath)) {
            fail("the library could not be copied for the bare statement");
        }
        std::fprintf(stderr, "generated %lld prompts in %.1f s\n", static_cast<long long>(library.dialogIds.size()),
                     timer.elapsed() / 1000.0);
    }

    // Clears the query, then types it and waits out the pause; answers the time from the start
    // of the service's query to the results painted.
    double search()
    {
        WorkspaceSearchService& service = app->workspace().search();
        service.clear();
        QCoreApplication::sendPostedEvents();
        running.window->repaint();
        // Clearing brings the project's task list back; a user types into a list that is shown,
        // so that reload finishes before the search is typed instead of queueing ahead of it.
        QTest::qWait(800);
        QElapsedTimer clock;
        bool started = false;
        const QMetaObject::Connection connection = QObject::connect(&service, &WorkspaceSearchService::changed, [&] {
            if (!started && service.isSearching()) {
                started = true;
                clock.start();
            }
        });
        service.setQueryText(kQuery);
        const bool answered =
            QTest::qWaitFor([&] { return started && !service.isSearching() && service.hasSearched(); }, 60000);
        QObject::disconnect(connection);
        if (!answered) {
            fail("the search did not answer");
        }
        QCoreApplication::sendPostedEvents();
        running.window->repaint();
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        hits = qint64(service.dialogResults().size());
        return seconds;
    }

    testing::GeneratedLibrary library;
    QString bareCopyPath;
    QString projectId;
    qint64 hits = 0;
    testing::RunningApp running;
    WorkspaceScopedApp* app = nullptr;
};

// Shown once for both benchmarks; the window and its library go before the application does.
SearchWindow& window()
{
    static SearchWindow* const shown = [] {
        auto* made = new SearchWindow;
        bench::atApplicationEnd([made] { delete made; });
        return made;
    }();
    return *shown;
}

void BM_SidebarSearchTyped(benchmark::State& state)
{
    SearchWindow& shown = window();
    for (auto _ : state) {
        state.SetIterationTime(shown.search());
    }
    state.counters["hits"] = static_cast<double>(shown.hits);
}

void BM_SidebarSearchBareFts(benchmark::State& state)
{
    SearchWindow& shown = window();
    SqliteConnection connection(shown.bareCopyPath);
    const QString expression = FullTextQuery::expression(kQuery, false);
    qint64 rows = 0;
    for (auto _ : state) {
        // ?3, the task scope, stays unbound: NULL, every task of the project.
        rows = bench::stepEveryColumn(connection.handle(), DialogFullTextSearch::rankedHitsSql(),
                                      {expression, shown.projectId});
    }
    state.counters["hits"] = static_cast<double>(rows);
}

BENCHMARK(BM_SidebarSearchTyped)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SidebarSearchBareFts)->MinTime(1.0)->UseRealTime()->Unit(benchmark::kMillisecond);

const bench::BenchmarkRatio searchRatio{"sidebar search, largest project (results painted)", "BM_SidebarSearchTyped",
                                        "BM_SidebarSearchBareFts", 2.0};

} // namespace
} // namespace quillory
