// Entering notepad mode with a long list of saved tabs, next to entering it with one, on the
// program's window at 1440 x 900 over a generated library of 5,000 tasks (one prompt each):
//
//   BM_NotepadEntrySavedTabs  Both sides timed in one loop:
//                             one_tab             The program starts with one task saved as an
//                                                 open tab; once its workspace is up, from the
//                                                 click on the entry button to notepad's first
//                                                 frame.
//                             five_thousand_tabs  The same start and click with every task saved
//                                                 as an open tab (5,000): the newest 100 tabs
//                                                 restored, their strip built and the window
//                                                 painted.
//
// Every run starts the program anew over a copy of the same library, since the saved list is
// read once, at start; only the entry is timed. Run through scripts/bench.sh.
#include "app/running_app.h"
#include "app/workspace_scoped_app.h"
#include "application/notepad/notepad_mode_bridge.h"
#include "application/notepad/notepad_mode_controller.h"
#include "application/notepad/notepad_mode_parts.h"
#include "application/notepad/preference_notepad_mode_preferences_store.h"
#include "core/utils/clock.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "presentation/notepad/notepad_mode_screen.h"
#include "presentation/notepad/notepad_task_tab.h"
#include "support/library_generator.h"
#include "support/run_to_completion.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include "application_end.h"
#include "benchmark_ratio.h"
#include "paired_timing.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace quillory {
namespace {

constexpr QSize kWindowSize{1440, 900};
constexpr int kProjects = 10;
constexpr int kTasksPerProject = 500;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// The generated library, made once and copied into each program's storage root.
struct TemplateLibrary {
    TemplateLibrary()
    {
        AppDatabase database(file(), SystemClock::shared());
        testing::LibraryShape shape;
        shape.seed = 31;
        shape.projects = kProjects;
        shape.conversationsPerProject = kTasksPerProject;
        shape.dialogsPerConversation = 1;
        shape.maxVersionsPerDialog = 0;
        shape.snippets = 0;
        QElapsedTimer timer;
        timer.start();
        library = testing::LibraryGenerator(database).generate(shape);
        testing::runToCompletion(database.close());
        std::fprintf(stderr, "generated %lld tasks in %.1f s\n", qlonglong(library.conversationIds.size()),
                     timer.elapsed() / 1000.0);
    }

    QString file() const { return directory.filePath(QStringLiteral("data.sqlite")); }

    QTemporaryDir directory;
    testing::GeneratedLibrary library;
};

// Made once for both sides; its folder goes before the application does.
const TemplateLibrary& templateLibrary()
{
    static const TemplateLibrary& made = bench::keptUntilApplicationEnd(std::make_unique<TemplateLibrary>());
    return made;
}

// The program started over a copy of the library with the newest `savedTabs` tasks saved as its
// open tabs, the last of them active.
struct NotepadStart {
    explicit NotepadStart(int savedTabs)
        : running([savedTabs](const QString& preferencesPath) { seed(preferencesPath, savedTabs); })
    {
        running.window->resize(kWindowSize);
        app = running.shownWorkspace();
        if (app == nullptr) {
            fail("the workspace did not come up");
        }
        // The saved tabs are read while the workspace starts; the entry waits for nothing more.
        QTest::qWait(300);
    }

    static void seed(const QString& preferencesPath, int savedTabs)
    {
        const TemplateLibrary& source = templateLibrary();
        const QString library = QFileInfo(preferencesPath).dir().filePath(QStringLiteral("library"));
        if (!QDir().mkpath(library) || !QFile::copy(source.file(), QDir(library).filePath("data.sqlite"))) {
            fail("the library could not be copied");
        }
        const QStringList& ids = source.library.conversationIds;
        nlohmann::ordered_json tabs;
        tabs["conversationIds"] = nlohmann::ordered_json::array();
        for (qsizetype index = ids.size() - savedTabs; index < ids.size(); ++index) {
            tabs["conversationIds"].push_back(ids[index].toStdString());
        }
        tabs["activeConversationId"] = ids.last().toStdString();
        JsonFilePreferenceStore(preferencesPath)
            .setString(PreferenceNotepadModePreferencesStore::openTabsStorageKeyForNamespace(QString()),
                       QString::fromStdString(tabs.dump()));
    }

    // From the click on the entry button to notepad's first frame, in seconds.
    double enter()
    {
        auto* entry = running.window->findChild<QAbstractButton*>(QStringLiteral("notepadModeEntryButton"));
        if (entry == nullptr) {
            fail("no notepad entry button");
        }
        NotepadModeBridge& bridge = app->notepad().bridge();
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(entry, Qt::LeftButton);
        const bool shown = QTest::qWaitFor(
            [&] {
                auto* screen = running.window->findChild<NotepadModeScreen*>(QStringLiteral("notepadModeScreen"));
                return bridge.isNotepadMode() && !bridge.isTransitioning() && screen != nullptr && screen->isVisible();
            },
            120000);
        if (!shown) {
            fail("notepad mode did not show");
        }
        running.window->repaint();
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        shownTabs = int(running.window->findChildren<NotepadTaskTab*>().size());
        return seconds;
    }

    testing::RunningApp running;
    WorkspaceScopedApp* app = nullptr;
    int shownTabs = 0;
};

// Starts the program with `savedTabs` saved and answers the seconds its entry into notepad took;
// the program ends before the next side starts its own.
double enterWithSavedTabs(int savedTabs, int& shownTabs)
{
    NotepadStart start(savedTabs);
    const double seconds = start.enter();
    shownTabs = start.shownTabs;
    return seconds;
}

void BM_NotepadEntrySavedTabs(benchmark::State& state)
{
    constexpr int kAllTabs = kProjects * kTasksPerProject;
    int shownOfOne = 0;
    int shownOfAll = 0;
    bench::PairedTiming timing(state,
                               {{"one_tab", [&] { return enterWithSavedTabs(1, shownOfOne); }},
                                {"five_thousand_tabs", [&] { return enterWithSavedTabs(kAllTabs, shownOfAll); }}});
    for (auto _ : state) {
        timing.iterate();
    }
    timing.report();
    state.counters["saved"] = kAllTabs;
    state.counters["shown"] = shownOfAll;
    state.counters["one_tab_saved"] = 1;
    state.counters["one_tab_shown"] = shownOfOne;
}

BENCHMARK(BM_NotepadEntrySavedTabs)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

const bench::BenchmarkRatio savedTabsRatio{"notepad entry with 5,000 saved tabs next to one saved tab",
                                           "BM_NotepadEntrySavedTabs", "five_thousand_tabs", 2.0};

} // namespace
} // namespace quillory
