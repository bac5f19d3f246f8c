// Opening a long prompt in the program's window at 1440 x 900, over the library of
// long_prompt_keystroke_bench (open prompts of about 2 KB, 200,000 short lines (2.3 MB), 20,000,000
// characters in lines of about 80, one line of 1,000,000 characters); each starts from the 2 KB
// task shown in the same place:
//
//   BM_WorkspaceOpen/<prompt>   From the task list's choice of the task to its prompt shown in the
//                               composer and painted.
//   BM_NotepadOpen/<prompt>     From the tab's choice in notepad mode to the prompt shown in its
//                               block and painted.
//   BM_BareOpen/<prompt>        A bare QPlainTextEdit as large as the composer given the same text
//                               and painted: what the text widget itself costs.
//   BM_WorkspacePause/<prompt>  One character typed into the shown prompt in the middle, then the
//   BM_NotepadPause/<prompt>    pause after it (3 s): its autosave, the task's preview, the sync
//                               checkpoint and the full-text row, notepad's line metrics, and what
//                               the window does with the written prompt.
//   BM_WorkspaceAutosave        One character typed into the shown prompt, then the pause after
//                               it as the program lives through it: the autosave's and the saved
//                               badge's timers, the write the autosave's timer starts, what the write
//                               queued followed (the watches over the prompt's row and the task, and
//                               what the window does with their news) and the badge turning to
//                               "Saved": the GUI thread's own CPU time from a little before the
//                               timers are due until the news is followed, the keystroke left out.
//                               Side "large", the 20 MB prompt, is set beside side "small", the
//                               2 KB one, both timed in one loop: the program's work on the GUI
//                               thread per autosave must not grow with the text. The window shows
//                               one prompt at a time, so each side opens its prompt (and lets what
//                               opening started run) out of the timing, then goes through a few
//                               autosaves, its time being that of one. Both go through the same
//                               steps after the same pause: a write started at once would leave the
//                               badge's timer and its "Saved" out of the 2 KB prompt's millisecond
//                               and put them into the 20 MB prompt's 0.7 s, and would measure the
//                               2 KB prompt's work in a busy loop, where it costs the GUI thread
//                               under half what it costs after a pause or after a write of 20 MB
//                               has gone through the caches.
//   BM_IdleEventLoop            The probe on an idle event loop for as long: the gaps the machine
//                               itself causes, the floor under the pauses' guiLongestStallMs.
//
// Counters (bench::GuiStallProbe): guiLongestStallMs, the longest time the GUI thread's event loop
// did not turn, by the wall clock; guiLongestBusyMs, the most CPU time it spent within one such gap;
// rssMb, the process's resident memory with the prompt shown (after handing freed memory back), so
// that the notepad's can be set beside the workspace's. Run through scripts/bench.sh.
#include "long_prompt_window.h"

#include "app/workspace_scoped_app.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_autosave.h"
#include "application/services/editor/editor_save_status.h"
#include "application/workspace/workspace_screen_controller.h"
#include "presentation/workspace/composer/composer_panel.h"
#include "presentation/workspace/composer/composer_text_editor.h"

#include "benchmark_ratio.h"
#include "gui_stall_probe.h"
#include "paired_timing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>

namespace quillory {
namespace {

using bench::LongPrompt;

constexpr int kAfterOpenMs = 1'000;

void report(benchmark::State& state, const bench::GuiStallProbe& stalls)
{
    state.counters["guiLongestStallMs"] = stalls.longestStallMs();
    state.counters["guiLongestBusyMs"] = stalls.longestBusyMs();
    state.counters["rssMb"] = bench::residentMegabytes();
}

// From the 2 KB prompt shown in the same place to `prompt` shown and painted.
void openFromTheSmallPrompt(benchmark::State& state, LongPrompt prompt, bool notepad)
{
    bench::LongPromptWindow& window = bench::LongPromptWindow::shared();
    for (auto _ : state) {
        if (!window.error().isEmpty() || window.show(LongPrompt::small, notepad) == nullptr) {
            state.SkipWithError("the small prompt was not shown");
            return;
        }
        bench::GuiStallProbe stalls;
        QElapsedTimer clock;
        stalls.start();
        clock.start();
        ComposerTextEditor* editor = window.open(prompt, notepad);
        window.window().repaint();
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        // What the shown prompt starts right after (its measurement, its highlights) counts too.
        QTest::qWait(kAfterOpenMs);
        stalls.stop();
        if (editor == nullptr) {
            state.SkipWithError("the prompt was not shown");
            return;
        }
        state.SetIterationTime(seconds);
        report(state, stalls);
    }
}

void BM_WorkspaceOpen(benchmark::State& state, LongPrompt prompt)
{
    openFromTheSmallPrompt(state, prompt, false);
}

void BM_NotepadOpen(benchmark::State& state, LongPrompt prompt)
{
    openFromTheSmallPrompt(state, prompt, true);
}

void BM_BareOpen(benchmark::State& state, LongPrompt prompt)
{
    bench::LongPromptWindow& window = bench::LongPromptWindow::shared();
    ComposerTextEditor* composer = window.error().isEmpty() ? window.showInWorkspace(LongPrompt::small) : nullptr;
    if (composer == nullptr) {
        state.SkipWithError("the program's composer did not show");
        return;
    }
    const QSize size = composer->size();
    const QString text = bench::longPromptText(prompt);
    for (auto _ : state) {
        bench::GuiStallProbe stalls;
        QElapsedTimer clock;
        stalls.start();
        clock.start();
        {
            bench::BarePlainTextEdit bare(text, size);
            bare.editor.repaint();
            state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
            QTest::qWait(kAfterOpenMs);
            stalls.stop();
            report(state, stalls);
        }
    }
}

// After the last keystroke everything typing scheduled runs: the autosave 400 ms later, then the
// checkpoint and the full-text row 2 s after the write.
constexpr int kPauseMs = 3'000;

void pauseAfterTyping(benchmark::State& state, LongPrompt prompt, bool notepad)
{
    bench::LongPromptWindow& window = bench::LongPromptWindow::shared();
    for (auto _ : state) {
        ComposerTextEditor* editor = window.error().isEmpty() ? window.show(prompt, notepad) : nullptr;
        if (editor == nullptr) {
            state.SkipWithError("the prompt was not shown");
            return;
        }
        bench::placeCaretInTheMiddle(*editor);
        bench::GuiStallProbe stalls;
        stalls.start();
        bench::typeCharacter(*editor);
        QTest::qWait(kPauseMs);
        stalls.stop();
        state.SetIterationTime(kPauseMs / 1000.0);
        report(state, stalls);
    }
}

void BM_WorkspacePause(benchmark::State& state, LongPrompt prompt)
{
    pauseAfterTyping(state, prompt, false);
}

void BM_NotepadPause(benchmark::State& state, LongPrompt prompt)
{
    pauseAfterTyping(state, prompt, true);
}

// The autosave's and the saved badge's timers run out together after a keystroke; a coarse timer
// fires within 5 % of its interval either way. The measurement starts before the earliest and
// lasts past the latest.
constexpr int kPauseTimersMs = std::max(EditorAutosave::kDelayMs, ComposerPanel::kAutosaveBadgeDelayMs);
constexpr int kMeasuredFromMs = kPauseTimersMs * 9 / 10;
constexpr int kTimersDoneMs = kPauseTimersMs * 11 / 10;
constexpr int kSaveTimeoutMs = 60'000;

void waitUntil(const QElapsedTimer& since, int ms)
{
    if (const qint64 rest = ms - since.elapsed(); rest > 0) {
        QTest::qWait(int(rest));
    }
}

// The autosaves of each side in a turn and its turns in a repetition: every turn opens each prompt
// once, which takes seconds. A repetition types fewer characters than make a line, so each turn
// starts again from the middle of the text, in the line the last one typed into.
constexpr int kAutosavesPerTurn = 4;
constexpr int kAutosaveTurns = 4;
static_assert(kAutosavesPerTurn * kAutosaveTurns <= bench::kKeysPerLine);

// One character typed into the middle of the workspace's prompt and the pause after it: the GUI
// thread's CPU time in seconds from a little before the pause's timers are due until the autosave's
// write and its news are through; none when the autosave did not write.
std::optional<double> autosaveAfterKeystroke(bench::LongPromptWindow& window, ComposerTextEditor& editor)
{
    const EditorSaveStatus& saveStatus = window.app().controller().editor().autosave().saveStatus();
    QSignalSpy saved(&saveStatus, &EditorSaveStatus::finished);
    QElapsedTimer sinceKeystroke;
    sinceKeystroke.start();
    bench::typeCharacter(editor);
    QCoreApplication::processEvents();
    waitUntil(sinceKeystroke, kMeasuredFromMs);
    const std::int64_t cpuBefore = bench::threadCpuNs();
    waitUntil(sinceKeystroke, kTimersDoneMs);
    if (saved.isEmpty() && !saved.wait(kSaveTimeoutMs)) {
        return std::nullopt;
    }
    window.followWrite();
    return double(bench::threadCpuNs() - cpuBefore) / 1e9;
}

// Turns of the 2 KB prompt and the 20 MB one shown in the workspace, each typed into and paused
// after a few times.
void BM_WorkspaceAutosave(benchmark::State& state)
{
    bench::LongPromptWindow& window = bench::LongPromptWindow::shared();
    if (!window.error().isEmpty()) {
        state.SkipWithError("the program's window did not come up");
        return;
    }
    ComposerTextEditor* editor = nullptr;
    const auto show = [&](LongPrompt prompt) {
        editor = state.error_occurred() ? nullptr : window.show(prompt, false);
        if (editor == nullptr) {
            if (!state.error_occurred()) {
                state.SkipWithError("the prompt was not shown");
            }
            return;
        }
        bench::placeCaretInTheMiddle(*editor);
        QCoreApplication::processEvents();
    };
    const auto autosaves = [&]() -> double {
        double seconds = 0;
        for (int autosave = 0; autosave < kAutosavesPerTurn && editor != nullptr; ++autosave) {
            const std::optional<double> measured = autosaveAfterKeystroke(window, *editor);
            if (!measured) {
                state.SkipWithError("the autosave did not write");
                editor = nullptr;
                break;
            }
            seconds += *measured;
        }
        return seconds / kAutosavesPerTurn;
    };
    bench::PairedTiming timing(state, {{"small", autosaves, [&] { show(LongPrompt::small); }},
                                       {"large", autosaves, [&] { show(LongPrompt::large); }}});
    for (auto _ : state) {
        timing.iterate();
    }
    timing.report();
    window.settle();
}

void BM_IdleEventLoop(benchmark::State& state)
{
    for (auto _ : state) {
        bench::GuiStallProbe stalls;
        stalls.start();
        QTest::qWait(kPauseMs);
        stalls.stop();
        state.SetIterationTime(kPauseMs / 1000.0);
        report(state, stalls);
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_WorkspacePause, large, LongPrompt::large)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NotepadPause, large, LongPrompt::large)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkspaceAutosave)->UseManualTime()->Iterations(kAutosaveTurns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleEventLoop)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorkspaceOpen, shortLines, LongPrompt::shortLines)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorkspaceOpen, large, LongPrompt::large)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NotepadOpen, shortLines, LongPrompt::shortLines)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NotepadOpen, large, LongPrompt::large)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareOpen, shortLines, LongPrompt::shortLines)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareOpen, large, LongPrompt::large)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

const bench::BenchmarkRatio autosaveGuiRatio{"GUI thread per autosave, 20 MB / 2 KB", "BM_WorkspaceAutosave", "large",
                                             1.5};

} // namespace quillory
