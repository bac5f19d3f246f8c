// A theme switch repaints the whole workspace window: every view takes the new palette and draws
// with the new tokens, and the themed background keeps its wallpaper, scaled once for the
// window's size. Measured against a plain repaint of the same window, both timed in one loop:
//
//   BM_ThemeSwitchRepaint  plain         The running program's window at 1440 x 900 over a small
//                                        generated library, wallpaper on: the sidebar listing its
//                                        tasks, one task open in the pane with its prompts, the
//                                        composer below. Every view marked, then one turn of the
//                                        event loop and a synchronous repaint.
//                          theme_switch  The same window, started a second time beside the first,
//                                        switched between a light and a dark theme (at once, not
//                                        animated; the animation shows the same way once per
//                                        frame), then the same turn and repaint.
//
// Both windows start before the loop; only the sides are timed. Each side's CPU time, every thread
// of the program counted, is `<side>_cpu_s`. Under callgrind, count one side with
// --toggle-collect='*plainRepaint*' or --toggle-collect='*switchThemeAndRepaint*' (the GUI thread
// only: the CPU counters, counting every thread, show what Qt's thread pool adds).
#include "app/running_app.h"
#include "app/storage_scope.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/services/theme/app_theme_catalog.h"
#include "application/services/wallpaper/app_background_image_catalog.h"
#include "application/workspace/pane/task_pane_content_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "presentation/appearance/app_appearance.h"
#include "support/library_generator.h"

#include "benchmark_ratio.h"
#include "paired_timing.h"

#include <QFile>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace quillory {
namespace {

constexpr QSize kWindowSize{1440, 900};
constexpr AppBackgroundImageId kWallpaper = AppBackgroundImageId::coralFlow;

// Two dozen tasks outside any project (the sidebar's list at start), enough to fill the sidebar;
// the first task is the one open.
testing::LibraryShape libraryShape()
{
    testing::LibraryShape shape;
    shape.seed = 31;
    shape.projects = 0;
    shape.conversationsPerProject = 24;
    shape.dialogsPerConversation = 8;
    shape.snippets = 0;
    return shape;
}

class UpdateRequestCounter final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::UpdateRequest ? 1 : 0;
        return false;
    }

    int count = 0;
};

// The program's window showing the workspace as described above, ready to paint.
struct ShownWorkspaceWindow {
    ShownWorkspaceWindow()
        : running([](const QString& preferencesPath) {
            QFile file(preferencesPath);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(QStringLiteral(R"({"app.selectedTheme": "vibing", "app.selectedBackgroundImage": "%1"})")
                               .arg(AppBackgroundImageCatalog::storageKeyOf(kWallpaper))
                               .toUtf8());
            }
        })
    {
        running.window->resize(kWindowSize);
        WorkspaceScopedApp* app = running.shownWorkspace();
        if (app == nullptr) {
            fail("the workspace did not come up");
        }
        const testing::GeneratedLibrary library =
            testing::LibraryGenerator(app->workspace().storage().database()).generate(libraryShape());
        const QString taskId = library.conversationIds.front();
        app->controller().openConversation(taskId);
        const bool opened = QTest::qWaitFor(
            [&] {
                const TaskPaneContentController* content = app->controller().paneContent();
                return content->conversation() && content->conversation()->id == taskId &&
                       content->timeline().rowCount() > 0;
            },
            10000);
        if (!opened) {
            fail("the task did not open");
        }
        appearance = running.window->findChild<AppAppearance*>(QStringLiteral("appAppearance"));
        if (appearance == nullptr || !appearance->theme().background.hasWallpaper()) {
            fail("the window has no wallpaper");
        }
        waitUntilQuiet(*running.window);
    }

    // Start-up work (queries answered by the database worker, rows measured in idle batches)
    // repaints parts of the window for a while, far longer under callgrind: nothing is measured
    // until the window has gone a while without a paint.
    static void waitUntilQuiet(QWidget& window)
    {
        UpdateRequestCounter paints;
        window.installEventFilter(&paints);
        do {
            paints.count = 0;
            QTest::qWait(300);
        } while (paints.count > 0);
        window.removeEventFilter(&paints);
    }

    [[noreturn]] static void fail(const char* what)
    {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }

    testing::RunningApp running;
    AppAppearance* appearance = nullptr;
};

// What the event loop does after a change, in one turn: the work views deferred to it (posted
// layouts, polish, queued refreshes), then one paint of every view marked dirty. Timers are left
// out: the composer's blinking cursor would add paints by the wall clock, more the slower a run
// (under callgrind, many more).
void runEventLoopTurn(QWidget& window)
{
    QCoreApplication::sendPostedEvents();
    window.repaint();
}

// Out of line so that callgrind can count exactly one iteration's work. The window's root view
// is opaque and covers it, so marking the window alone would paint nothing: every view is marked,
// as a new palette marks each view it reaches.
[[gnu::noinline]] void plainRepaint(QWidget& window, const QList<QWidget*>& views)
{
    for (QWidget* view : views) {
        view->update();
    }
    runEventLoopTurn(window);
}

[[gnu::noinline]] void switchThemeAndRepaint(AppAppearance& appearance, const AppThemeData& theme, QWidget& window)
{
    appearance.setTheme(theme);
    runEventLoopTurn(window);
}

// The CPU time of the whole program so far, every thread counted.
double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Runs `side` and keeps the CPU time the program spent on it.
template <typename Side> auto withCpuTime(std::vector<double>& cpuSeconds, Side side)
{
    return [&cpuSeconds, side] {
        const double start = processCpuSeconds();
        side();
        cpuSeconds.push_back(processCpuSeconds() - start);
    };
}

void BM_ThemeSwitchRepaint(benchmark::State& state)
{
    // A window per side: the plain repaint keeps the theme the program started with.
    ShownWorkspaceWindow plain;
    ShownWorkspaceWindow switched;
    // The second program's start may have reached the first window (a shared font or tooltip).
    ShownWorkspaceWindow::waitUntilQuiet(*plain.running.window);
    const QList<QWidget*> views = plain.running.window->findChildren<QWidget*>();
    const std::optional<QString> wallpaper = AppBackgroundImageCatalog::assetPathOf(kWallpaper);
    const AppThemeData dark = AppThemeCatalog::of(AppThemeId::aurora).theme.withAppBackgroundImageSelection(wallpaper);
    const AppThemeData light = AppThemeCatalog::of(AppThemeId::vibing).theme.withAppBackgroundImageSelection(wallpaper);
    bool toDark = true;
    std::vector<double> plainCpu;
    std::vector<double> switchCpu;
    bench::PairedTiming timing(
        state, {{"plain", withCpuTime(plainCpu, [&] { plainRepaint(*plain.running.window, views); })},
                {"theme_switch", withCpuTime(switchCpu, [&] {
                     switchThemeAndRepaint(*switched.appearance, toDark ? dark : light, *switched.running.window);
                     toDark = !toDark;
                 })}});
    for (auto _ : state) {
        timing.iterate();
    }
    timing.report();
    state.counters["views"] = static_cast<double>(views.size());
    if (!plainCpu.empty()) {
        state.counters["plain_cpu_s"] = bench::median(plainCpu);
        state.counters["theme_switch_cpu_s"] = bench::median(switchCpu);
    }
}

} // namespace

// Qt splits large fills, conversions and scalings across its thread pool: the CPU column, like the
// sides' CPU counters, counts every thread of the program.
BENCHMARK(BM_ThemeSwitchRepaint)->MeasureProcessCPUTime()->UseManualTime()->Unit(benchmark::kMillisecond);

const bench::BenchmarkRatio themeSwitchRatio{"workspace theme switch repaint", "BM_ThemeSwitchRepaint", "theme_switch",
                                             2.0};

} // namespace quillory
