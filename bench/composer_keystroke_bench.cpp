// A keystroke in the composer holding a long prompt of 200 KB, both timed in one loop:
//
//   BM_ComposerKeystroke   Composer: the key event, the write into the editor's value (with its
//                          per-prompt undo history) and the repaint. Bare: the same keystroke in a
//                          bare QPlainTextEdit holding the same text, shown beside it.
#include "benchmark_ratio.h"
#include "paired_timing.h"

#include "application/services/editor/composer_text_controller.h"
#include "application/services/editor/prompt_session.h"
#include "core/utils/clock.h"
#include "presentation/workspace/composer/composer_text_editor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

namespace quillory {
namespace {

constexpr int kPromptBytes = 200 * 1024;

QString longPrompt()
{
    const QString line = QStringLiteral("Refactor the parser so that every token keeps its source range.\n");
    QString text;
    while (text.size() < kPromptBytes) {
        text += line;
    }
    return text;
}

// Types one character at the caret and repaints, as a user's keystroke ends on screen.
void typeAndRepaint(QPlainTextEdit& editor)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(&editor, &press);
    QCoreApplication::sendEvent(&editor, &release);
    editor.viewport()->repaint();
}

void placeCaretInTheMiddle(QPlainTextEdit& editor)
{
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(editor.document()->characterCount() / 2);
    editor.setTextCursor(cursor);
}

void BM_ComposerKeystroke(benchmark::State& state)
{
    QPlainTextEdit bare;
    bare.setFont(ComposerTextEditor::typography());
    bare.resize(900, 420);
    bare.setPlainText(longPrompt());
    bare.show();

    const SystemClock clock;
    PromptSession session(clock);
    session.openFreshDraft(QStringLiteral("task"), QStringLiteral("prompt"),
                           TextEditingValue::withCaret(longPrompt(), 0));
    ComposerTextEditor composer(session.composer());
    composer.resize(900, 420);
    composer.show();

    QCoreApplication::processEvents();
    placeCaretInTheMiddle(bare);
    placeCaretInTheMiddle(composer);
    bench::PairedTiming timing(
        state, {{"bare", [&] { typeAndRepaint(bare); }}, {"composer", [&] { typeAndRepaint(composer); }}});
    for (auto _ : state) {
        timing.iterate();
    }
    timing.report();
}

} // namespace

BENCHMARK(BM_ComposerKeystroke)->UseManualTime()->Unit(benchmark::kMicrosecond);

const bench::BenchmarkRatio composerKeystrokeRatio{"composer keystroke, 200 KB prompt", "BM_ComposerKeystroke",
                                                   "composer", 2.0};

} // namespace quillory
