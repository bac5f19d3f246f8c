// A keystroke in the composer holding a long prompt: the key event, the write into the editor's
// value (with its per-prompt undo history) and the repaint, next to the same keystroke in a bare
// QPlainTextEdit holding the same text.
#include "benchmark_ratio.h"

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

void BM_BarePlainTextEditKeystroke(benchmark::State& state)
{
    QPlainTextEdit editor;
    editor.setFont(ComposerTextEditor::typography());
    editor.resize(900, 420);
    editor.setPlainText(longPrompt());
    editor.show();
    QCoreApplication::processEvents();
    placeCaretInTheMiddle(editor);
    for (auto _ : state) {
        typeAndRepaint(editor);
    }
}

void BM_ComposerKeystroke(benchmark::State& state)
{
    const SystemClock clock;
    PromptSession session(clock);
    session.openFreshDraft(QStringLiteral("task"), QStringLiteral("prompt"),
                           TextEditingValue::withCaret(longPrompt(), 0));
    ComposerTextEditor editor(session.composer());
    editor.resize(900, 420);
    editor.show();
    QCoreApplication::processEvents();
    placeCaretInTheMiddle(editor);
    for (auto _ : state) {
        typeAndRepaint(editor);
    }
}

} // namespace

BENCHMARK(BM_BarePlainTextEditKeystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposerKeystroke)->Unit(benchmark::kMicrosecond);

const bench::BenchmarkRatio composerKeystrokeRatio{"composer keystroke, 200 KB prompt", "BM_ComposerKeystroke",
                                                   "BM_BarePlainTextEditKeystroke", 2.0};

} // namespace quillory
