// One keystroke in a long prompt, from the key event to the repainted text, in the program's
// window at 1440 x 900 over a library of tasks whose open prompts are about 2 KB, 200,000 short
// lines (2.3 MB), 20,000,000 characters in lines of about 80 and one line of 1,000,000 characters:
//
//   BM_ComposerKeystroke/<prompt>     A character typed in the middle of the prompt in the
//                                     workspace's composer: the composer's value, its undo history,
//                                     find-in-view and the full-text highlights follow the edit,
//                                     the autosave is scheduled, and the composer's text is painted.
//   BM_NotepadKeystroke/<prompt>      The same in notepad's open prompt: the notepad session
//                                     follows, the line metrics are scheduled, and the block (gutter,
//                                     text and minimap) is painted.
//   BM_BareKeystroke/<mode>           The same keystroke in a bare QPlainTextEdit holding the 20 MB
//                                     prompt, as large as the composer's (or notepad's) text field:
//                                     what the text widget itself costs.
//   BM_ComposerKeystroke/oneLine      The same in one line of 1,000,000 characters, which the text
//   BM_NotepadKeystroke/oneLine       widget lays out whole on every keystroke, next to the bare
//   BM_BareOneLineKeystroke/<mode>    widget holding that line: the program must lay out no more.
//
// The ratios compare the 200,000 lines with the 2 KB prompt (the program's own work per key must not
// grow with the text) and the 20 MB prompt with the bare widget. Run through scripts/bench.sh.
#include "long_prompt_window.h"

#include "presentation/notepad/notepad_active_prompt_block.h"
#include "presentation/workspace/composer/composer_text_editor.h"

#include "benchmark_ratio.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace quillory {
namespace {

using bench::LongPrompt;

// The text field's size in each place, taken from the program's own once.
QSize fieldSize(bool notepad)
{
    static std::optional<QSize> sizes[2];
    std::optional<QSize>& size = sizes[notepad ? 1 : 0];
    if (!size) {
        ComposerTextEditor* editor = bench::LongPromptWindow::shared().show(LongPrompt::small, notepad);
        if (editor != nullptr) {
            size = editor->size();
        }
    }
    return size.value_or(QSize());
}

// One character an iteration typed at the caret, from the middle of the text, then what it queued
// run and `paint` called; the caret moves down a line every bench::kKeysPerLine characters, out of
// the timing.
template <typename Paint> void typeKeystrokes(benchmark::State& state, QPlainTextEdit& editor, Paint paint)
{
    bench::placeCaretInTheMiddle(editor);
    QCoreApplication::processEvents();
    int typedOnLine = 0;
    for (auto _ : state) {
        bench::typeCharacter(editor);
        QCoreApplication::processEvents();
        paint();
        if (++typedOnLine == bench::kKeysPerLine) {
            state.PauseTiming();
            bench::placeCaretOnTheNextLine(editor);
            QCoreApplication::processEvents();
            state.ResumeTiming();
            typedOnLine = 0;
        }
    }
}

// A character typed in the middle of the prompt, then what it queued run and the text field (in
// notepad the whole block: gutter, text and minimap) painted.
void typeInTheMiddle(benchmark::State& state, LongPrompt prompt, bool notepad)
{
    bench::LongPromptWindow& window = bench::LongPromptWindow::shared();
    ComposerTextEditor* editor = window.error().isEmpty() ? window.show(prompt, notepad) : nullptr;
    QWidget* painted = editor == nullptr ? nullptr
                       : notepad         ? qobject_cast<NotepadActivePromptBlock*>(editor->parentWidget())
                                         : editor->viewport();
    if (painted == nullptr) {
        state.SkipWithError("the prompt was not shown");
        return;
    }
    typeKeystrokes(state, *editor, [painted] { painted->repaint(); });
    window.settle();
}

void BM_ComposerKeystroke(benchmark::State& state, LongPrompt prompt)
{
    typeInTheMiddle(state, prompt, false);
}

void BM_NotepadKeystroke(benchmark::State& state, LongPrompt prompt)
{
    typeInTheMiddle(state, prompt, true);
}

void bareKeystroke(benchmark::State& state, LongPrompt prompt, bool notepad)
{
    const QSize size = fieldSize(notepad);
    if (size.isEmpty()) {
        state.SkipWithError("the program's text field did not show");
        return;
    }
    bench::BarePlainTextEdit bare(bench::longPromptText(prompt), size);
    QWidget* painted = notepad ? static_cast<QWidget*>(&bare.editor) : bare.editor.viewport();
    typeKeystrokes(state, bare.editor, [painted] { painted->repaint(); });
}

void BM_BareKeystroke(benchmark::State& state, bool notepad)
{
    bareKeystroke(state, LongPrompt::large, notepad);
}

void BM_BareOneLineKeystroke(benchmark::State& state, bool notepad)
{
    bareKeystroke(state, LongPrompt::oneLine, notepad);
}

} // namespace

BENCHMARK_CAPTURE(BM_ComposerKeystroke, small, LongPrompt::small)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ComposerKeystroke, shortLines, LongPrompt::shortLines)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ComposerKeystroke, large, LongPrompt::large)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BareKeystroke, composer, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_NotepadKeystroke, small, LongPrompt::small)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_NotepadKeystroke, shortLines, LongPrompt::shortLines)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_NotepadKeystroke, large, LongPrompt::large)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BareKeystroke, notepad, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ComposerKeystroke, oneLine, LongPrompt::oneLine)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareOneLineKeystroke, composer, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NotepadKeystroke, oneLine, LongPrompt::oneLine)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareOneLineKeystroke, notepad, true)->Unit(benchmark::kMillisecond);

const bench::BenchmarkRatio composerLinesRatio{"composer keystroke, 200,000 lines / 2 KB",
                                               "BM_ComposerKeystroke/shortLines", "BM_ComposerKeystroke/small", 1.5};
const bench::BenchmarkRatio composerLargeRatio{"composer keystroke, 20 MB / bare QPlainTextEdit",
                                               "BM_ComposerKeystroke/large", "BM_BareKeystroke/composer", 1.5};
const bench::BenchmarkRatio notepadLinesRatio{"notepad keystroke, 200,000 lines / 2 KB",
                                              "BM_NotepadKeystroke/shortLines", "BM_NotepadKeystroke/small", 1.5};
const bench::BenchmarkRatio composerOneLineRatio{"composer keystroke, one line of 1 MB / bare QPlainTextEdit",
                                                 "BM_ComposerKeystroke/oneLine", "BM_BareOneLineKeystroke/composer",
                                                 1.5};
const bench::BenchmarkRatio notepadOneLineRatio{"notepad keystroke, one line of 1 MB / bare QPlainTextEdit",
                                                "BM_NotepadKeystroke/oneLine", "BM_BareOneLineKeystroke/notepad", 1.5};
const bench::BenchmarkRatio notepadLargeRatio{"notepad keystroke, 20 MB / bare QPlainTextEdit",
                                              "BM_NotepadKeystroke/large", "BM_BareKeystroke/notepad", 1.5};

} // namespace quillory
