// Entering notepad mode with a long list of saved tabs, next to entering it with one, on the
// program's window at 1440 x 900 over a generated library of 5,000 tasks (one prompt each):
//
//   BM_NotepadEntryFiveThousandSavedTabs  The program starts with every task saved as an open tab
//                                         (5,000); once its workspace is up, from the click on the
//                                         entry button to notepad's first frame: the newest 100
//                                         tabs restored, their strip built and the window painted.
//   BM_NotepadEntryOneSavedTab            The same start and click with one tab saved.
//
// Every repetition starts the program anew over a copy of the same library, since the saved list
// is read once, at start. Run through scripts/bench.sh.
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

// Made once for both benchmarks; its folder goes before the application does.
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

void enterWithSavedTabs(benchmark::State& state, int savedTabs)
{
    int shownTabs = 0;
    for (auto _ : state) {
        NotepadStart start(savedTabs);
        state.SetIterationTime(start.enter());
        shownTabs = start.shownTabs;
    }
    state.counters["saved"] = savedTabs;
    state.counters["shown"] = shownTabs;
}

void BM_NotepadEntryFiveThousandSavedTabs(benchmark::State& state)
{
    enterWithSavedTabs(state, kProjects * kTasksPerProject);
}

void BM_NotepadEntryOneSavedTab(benchmark::State& state)
{
    enterWithSavedTabs(state, 1);
}

BENCHMARK(BM_NotepadEntryFiveThousandSavedTabs)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotepadEntryOneSavedTab)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

const bench::BenchmarkRatio savedTabsRatio{"notepad entry with 5,000 saved tabs next to one saved tab",
                                           "BM_NotepadEntryFiveThousandSavedTabs", "BM_NotepadEntryOneSavedTab", 2.0};

} // namespace
} // namespace quillory
