// One keystroke in a long prompt, from the key event to the repainted text, in the program's
// window at 1440 x 900 over a library of tasks whose open prompts are about 2 KB, 200,000 short
// lines (2.3 MB), 20,000,000 characters in lines of about 80 and one line of 1,000,000 characters.
// Each benchmark times two sides in one loop:
//
//   BM_ComposerKeystroke/shortLines   A character typed in the middle of the prompt in the
//                                     workspace's composer: the composer's value, its undo history,
//                                     find-in-view and the full-text highlights follow the edit,
//                                     the autosave is scheduled, and the composer's text is painted.
//                                     Sides "small" (the 2 KB prompt) and "shortLines" (the 200,000
//                                     lines): the program's own work per key must not grow with the
//                                     text. The window shows one prompt at a time, so each side opens
//                                     its prompt (and lets what opening started run) out of the
//                                     timing, then types a line's worth (bench::kKeysPerLine) of
//                                     characters; its time is that of one keystroke.
//   BM_NotepadKeystroke/shortLines    The same in notepad's open prompt: the notepad session
//                                     follows, the line metrics are scheduled, and the block (gutter,
//                                     text and minimap) is painted.
//   BM_ComposerKeystroke/large        One keystroke at a time in the 20 MB prompt, side "composer",
//   BM_NotepadKeystroke/large         or "notepad", next to side "bare": the same keystroke in a bare
//                                     QPlainTextEdit holding the same text beside the window, as large
//                                     as the composer's (or notepad's) text field: what the text
//                                     widget itself costs.
//   BM_ComposerKeystroke/oneLine      The same in one line of 1,000,000 characters, which the text
//   BM_NotepadKeystroke/oneLine       widget lays out whole on every keystroke, next to the bare
//                                     widget holding that line: the program must lay out no more.
//
// Run through scripts/bench.sh.
#include "long_prompt_window.h"

#include "presentation/notepad/notepad_active_prompt_block.h"
#include "presentation/workspace/composer/composer_text_editor.h"

#include "benchmark_ratio.h"
#include "paired_timing.h"

#include <QCoreApplication>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

namespace quillory {
namespace {

using bench::LongPrompt;

// The turns of the 2 KB prompt and the 200,000 lines in each repetition: every turn opens each of
// them once, which takes seconds.
constexpr int kLineTurns = 4;
// The keystrokes of each side in the one long line in each repetition: one takes a few hundred
// milliseconds, and a pair of them would already fill the least time of a repetition.
constexpr int kOneLineKeys = 5;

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

// One character typed at the caret, then what it queued run and `painted` painted.
void typeAndPaint(QPlainTextEdit& editor, QWidget& painted)
{
    bench::typeCharacter(editor);
    QCoreApplication::processEvents();
    painted.repaint();
}

// Characters typed one at a time into a text field from the middle of its text; the caret moves
// down a line every bench::kKeysPerLine characters, between keystrokes.
class Keystrokes {
public:
    Keystrokes(QPlainTextEdit& editor, QWidget& painted)
        : editor_(editor)
        , painted_(painted)
    {
        bench::placeCaretInTheMiddle(editor_);
        QCoreApplication::processEvents();
    }

    // Out of the timing, before a keystroke.
    void moveOnAfterALine()
    {
        if (typedOnLine_ == bench::kKeysPerLine) {
            bench::placeCaretOnTheNextLine(editor_);
            QCoreApplication::processEvents();
            typedOnLine_ = 0;
        }
    }

    void type()
    {
        typeAndPaint(editor_, painted_);
        ++typedOnLine_;
    }

private:
    QPlainTextEdit& editor_;
    QWidget& painted_;
    int typedOnLine_ = 0;
};

// What a keystroke repaints of the shown prompt: the composer's text, or in notepad the whole block
// (gutter, text and minimap).
QWidget* paintedField(ComposerTextEditor* editor, bool notepad)
{
    if (editor == nullptr) {
        return nullptr;
    }
    return notepad ? static_cast<QWidget*>(qobject_cast<NotepadActivePromptBlock*>(editor->parentWidget()))
                   : editor->viewport();
}

const char* placeName(bool notepad)
{
    return notepad ? "notepad" : "composer";
}

// A keystroke at a time in `prompt`, shown in the program's window, next to the same in a bare
// QPlainTextEdit holding its text.
void typeBesideTheBareWidget(benchmark::State& state, LongPrompt prompt, bool notepad)
{
    const QSize size = fieldSize(notepad);
    if (size.isEmpty()) {
        state.SkipWithError("the program's text field did not show");
        return;
    }
    bench::LongPromptWindow& window = bench::LongPromptWindow::shared();
    ComposerTextEditor* editor = window.error().isEmpty() ? window.show(prompt, notepad) : nullptr;
    QWidget* painted = paintedField(editor, notepad);
    if (painted == nullptr) {
        state.SkipWithError("the prompt was not shown");
        return;
    }
    bench::BarePlainTextEdit bare(bench::longPromptText(prompt), size);
    Keystrokes program(*editor, *painted);
    Keystrokes bareKeys(bare.editor, notepad ? static_cast<QWidget&>(bare.editor) : *bare.editor.viewport());
    bench::PairedTiming timing(state,
                               {{"bare", [&] { bareKeys.type(); }, [&] { bareKeys.moveOnAfterALine(); }},
                                {placeName(notepad), [&] { program.type(); }, [&] { program.moveOnAfterALine(); }}});
    for (auto _ : state) {
        timing.iterate();
    }
    timing.report();
    window.settle();
}

// A line's worth of characters typed into the 2 KB prompt, then into the 200,000 short lines, and so
// on, each prompt shown in turn in the same place of the program's window (opening it and what that
// started out of the timing); each side's time is that of one of its keystrokes.
void typeInTheSmallAndTheShortLines(benchmark::State& state, bool notepad)
{
    bench::LongPromptWindow& window = bench::LongPromptWindow::shared();
    if (!window.error().isEmpty()) {
        state.SkipWithError("the program's window did not come up");
        return;
    }
    struct Typed {
        LongPrompt prompt;
        // Where the side's last line ended; its next begins on the line after.
        std::optional<int> caret;
    };
    std::vector<Typed> typed{{LongPrompt::small, {}}, {LongPrompt::shortLines, {}}};
    ComposerTextEditor* editor = nullptr;
    QWidget* painted = nullptr;
    const auto show = [&](Typed& side) {
        editor = state.error_occurred() ? nullptr : window.show(side.prompt, notepad);
        painted = paintedField(editor, notepad);
        if (painted == nullptr) {
            if (!state.error_occurred()) {
                state.SkipWithError("the prompt was not shown");
            }
            return;
        }
        if (side.caret) {
            QTextCursor cursor = editor->textCursor();
            cursor.setPosition(std::min(*side.caret, editor->document()->characterCount() - 1));
            editor->setTextCursor(cursor);
            bench::placeCaretOnTheNextLine(*editor);
        } else {
            bench::placeCaretInTheMiddle(*editor);
        }
        QCoreApplication::processEvents();
    };
    const auto typeALine = [&](Typed& side) -> double {
        if (painted == nullptr) {
            return 0;
        }
        const auto start = std::chrono::steady_clock::now();
        for (int key = 0; key < bench::kKeysPerLine; ++key) {
            typeAndPaint(*editor, *painted);
        }
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        side.caret = editor->textCursor().position();
        return seconds.count() / bench::kKeysPerLine;
    };
    std::vector<bench::PairSide> sides;
    for (Typed& side : typed) {
        sides.emplace_back(
            side.prompt == LongPrompt::small ? "small" : "shortLines", [&typeALine, &side] { return typeALine(side); },
            [&show, &side] { show(side); });
    }
    bench::PairedTiming timing(state, std::move(sides));
    for (auto _ : state) {
        timing.iterate();
    }
    timing.report();
    window.settle();
}

void BM_ComposerKeystroke(benchmark::State& state, LongPrompt prompt)
{
    if (prompt == LongPrompt::shortLines) {
        typeInTheSmallAndTheShortLines(state, false);
    } else {
        typeBesideTheBareWidget(state, prompt, false);
    }
}

void BM_NotepadKeystroke(benchmark::State& state, LongPrompt prompt)
{
    if (prompt == LongPrompt::shortLines) {
        typeInTheSmallAndTheShortLines(state, true);
    } else {
        typeBesideTheBareWidget(state, prompt, true);
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_ComposerKeystroke, shortLines, LongPrompt::shortLines)
    ->UseManualTime()
    ->Iterations(kLineTurns)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ComposerKeystroke, large, LongPrompt::large)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_NotepadKeystroke, shortLines, LongPrompt::shortLines)
    ->UseManualTime()
    ->Iterations(kLineTurns)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_NotepadKeystroke, large, LongPrompt::large)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ComposerKeystroke, oneLine, LongPrompt::oneLine)
    ->UseManualTime()
    ->Iterations(kOneLineKeys)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NotepadKeystroke, oneLine, LongPrompt::oneLine)
    ->UseManualTime()
    ->Iterations(kOneLineKeys)
    ->Unit(benchmark::kMillisecond);

const bench::BenchmarkRatio composerLinesRatio{"composer keystroke, 200,000 lines / 2 KB",
                                               "BM_ComposerKeystroke/shortLines", "shortLines", 1.5};
const bench::BenchmarkRatio composerLargeRatio{"composer keystroke, 20 MB / bare QPlainTextEdit",
                                               "BM_ComposerKeystroke/large", "composer", 1.5};
const bench::BenchmarkRatio notepadLinesRatio{"notepad keystroke, 200,000 lines / 2 KB",
                                              "BM_NotepadKeystroke/shortLines", "shortLines", 1.5};
const bench::BenchmarkRatio composerOneLineRatio{"composer keystroke, one line of 1 MB / bare QPlainTextEdit",
                                                 "BM_ComposerKeystroke/oneLine", "composer", 1.5};
const bench::BenchmarkRatio notepadOneLineRatio{"notepad keystroke, one line of 1 MB / bare QPlainTextEdit",
                                                "BM_NotepadKeystroke/oneLine", "notepad", 1.5};
const bench::BenchmarkRatio notepadLargeRatio{"notepad keystroke, 20 MB / bare QPlainTextEdit",
                                              "BM_NotepadKeystroke/large", "notepad", 1.5};

} // namespace quillory
