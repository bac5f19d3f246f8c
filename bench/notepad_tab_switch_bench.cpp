// Switching notepad's tabs between two tasks of 500 prompts each, next to opening the same tasks
// in the workspace's task pane, on the program's window at 1440 x 900 over a generated library:
//
//   BM_NotepadTabSwitch  Both sides timed in one loop, each on a window of its own (the program
//                        started twice, each over its own copy of the library), both windows up
//                        for the whole loop:
//                        workspace_pane  The two tasks opened alternately in the workspace (the
//                                        task list's click): the editor service selects the task,
//                                        the pane's timeline takes its 500 prompts, and the
//                                        window is painted.
//                        notepad         From the click on the other tab to the first frame that
//                                        shows that task editable: the editor service selects
//                                        the task and loads its open prompt, the notepad editor
//                                        takes its prompt list (500 rows) and its block over the
//                                        service's composer, and the window is painted.
//
// Run through scripts/bench.sh.
#include "app/running_app.h"
#include "app/workspace_scoped_app.h"
#include "application/notepad/notepad_mode_bridge.h"
#include "application/notepad/notepad_mode_parts.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/prompt_session.h"
#include "application/workspace/pane/task_pane_content_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "core/utils/clock.h"
#include "infrastructure/database/app_database.h"
#include "presentation/notepad/notepad_conversation_editor.h"
#include "presentation/notepad/notepad_dialog_timeline_view.h"
#include "presentation/notepad/notepad_mode_screen.h"
#include "support/library_generator.h"
#include "support/run_to_completion.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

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
constexpr int kPrompts = 500;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// The program's window over a library of one project with two tasks of 500 prompts, generated
// before the program opens it.
struct SwitchWindow {
    SwitchWindow()
        : running([this](const QString& preferencesPath) { generate(preferencesPath); })
    {
        running.window->resize(kWindowSize);
        app = running.shownWorkspace();
        if (app == nullptr || library.conversationIds.size() != 2) {
            fail("the workspace did not come up over its two tasks");
        }
    }

    void generate(const QString& preferencesPath)
    {
        const QString file = QFileInfo(preferencesPath).dir().filePath(QStringLiteral("library/data.sqlite"));
        AppDatabase database(file, SystemClock::shared());
        testing::LibraryShape shape;
        shape.seed = 23;
        shape.projects = 1;
        shape.conversationsPerProject = 2;
        shape.dialogsPerConversation = kPrompts;
        shape.maxVersionsPerDialog = 0;
        shape.snippets = 0;
        library = testing::LibraryGenerator(database).generate(shape);
        testing::runToCompletion(database.close());
    }

    ConversationEditorService& editor() const { return app->controller().editor(); }
    NotepadModeScreen* screen() const { return running.window->findChild<NotepadModeScreen*>("notepadModeScreen"); }

    bool editing(const QString& id) const
    {
        const auto& context = editor().session().context();
        return context && context->conversationId == id;
    }

    // Waits for `done`, paints the window and answers the seconds since `clock` started.
    double finish(const QElapsedTimer& clock, const std::function<bool()>& done) const
    {
        if (!QTest::qWaitFor(done, 60000)) {
            fail("the task did not show");
        }
        running.window->repaint();
        return double(clock.nsecsElapsed()) / 1e9;
    }

    void setNotepadMode(bool notepad)
    {
        NotepadModeBridge& bridge = app->notepad().bridge();
        if (bridge.isNotepadMode() != notepad) {
            testing::runToCompletion(notepad ? bridge.enter() : bridge.leave());
        }
        if (!QTest::qWaitFor([&] { return !bridge.isTransitioning() && (screen() != nullptr) == notepad; }, 60000)) {
            fail("notepad mode did not switch");
        }
    }

    // Opens both tasks as tabs once.
    void openTabs()
    {
        for (const QString& id : library.conversationIds) {
            if (!QTest::qWaitFor([&] { return !screen()->isInteractionBlocked(); }, 60000)) {
                fail("notepad stayed busy");
            }
            screen()->selectConversation(id);
            if (!QTest::qWaitFor([&] { return editing(id) && !screen()->isInteractionBlocked(); }, 60000)) {
                fail("a tab did not open");
            }
        }
    }

    double switchTab(const QString& id)
    {
        QWidget* tab = running.window->findChild<QWidget*>(QStringLiteral("notepadHorizontalTask-") + id);
        auto* view = running.window->findChild<NotepadConversationEditor*>("notepadConversationEditor");
        if (tab == nullptr || view == nullptr) {
            fail("the tab or the notepad editor is missing");
        }
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(tab, Qt::LeftButton);
        return finish(clock, [&] {
            const NotepadConversationEditor::Target& shown = view->target();
            return editing(id) && !screen()->isInteractionBlocked() && shown.conversationId == id && !shown.readOnly &&
                   view->timeline().entries().size() >= size_t(kPrompts);
        });
    }

    double openInPane(const QString& id)
    {
        TaskPaneContentController* pane = app->controller().paneContent();
        if (pane == nullptr) {
            fail("the workspace has no task pane content");
        }
        QElapsedTimer clock;
        clock.start();
        app->controller().openConversation(id);
        return finish(clock, [&] {
            return editing(id) && pane->conversationId() == id && pane->hasPromptList() &&
                   pane->promptCount() >= size_t(kPrompts);
        });
    }

    testing::GeneratedLibrary library;
    testing::RunningApp running;
    WorkspaceScopedApp* app = nullptr;
};

// One window per side, both shown for the whole run: notepad's mode and the workspace's pane
// cannot both be on screen in one window, and switching modes between runs would time the first
// switch after entering instead of the steady one. They go before the application does.
struct SideWindows {
    SideWindows()
    {
        notepad.setNotepadMode(true);
        notepad.openTabs();
    }

    SwitchWindow workspace;
    SwitchWindow notepad;
};

SideWindows& windows()
{
    static SideWindows& shown = bench::keptUntilApplicationEnd(std::make_unique<SideWindows>());
    return shown;
}

// The task of the two that `window` is not editing: each run shows the other one.
const QString& otherTask(const SwitchWindow& window)
{
    const QStringList& tasks = window.library.conversationIds;
    return window.editing(tasks[0]) ? tasks[1] : tasks[0];
}

void BM_NotepadTabSwitch(benchmark::State& state)
{
    SwitchWindow& workspace = windows().workspace;
    SwitchWindow& notepad = windows().notepad;
    bench::PairedTiming timing(state, {{"workspace_pane", [&] { return workspace.openInPane(otherTask(workspace)); }},
                                       {"notepad", [&] { return notepad.switchTab(otherTask(notepad)); }}});
    for (auto _ : state) {
        timing.iterate();
    }
    timing.report();
    state.counters["prompts"] = kPrompts;
}

BENCHMARK(BM_NotepadTabSwitch)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

const bench::BenchmarkRatio switchRatio{"notepad tab switch next to the task pane (500 prompts)", "BM_NotepadTabSwitch",
                                        "notepad", 1.2};

} // namespace
} // namespace quillory
