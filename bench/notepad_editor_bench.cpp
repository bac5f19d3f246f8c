// The open prompt of notepad mode with its line-number gutter and minimap, holding a 1 MB prompt,
// each step next to the same in a bare QPlainTextEdit holding the same text, shown beside it, both
// timed in one loop:
//
//   BM_NotepadKeystroke    One keystroke, from the key event to the repainted block (notepad) or
//                          editor (bare).
//   BM_NotepadScrollPage   One page of scrolling, to the repainted block or editor.
#include "benchmark_ratio.h"
#include "paired_timing.h"

#include "application/notepad/notepad_document_metrics_tracker.h"
#include "application/services/editor/composer_text_controller.h"
#include "application/workspace/workspace_work.h"
#include "core/utils/timer_factory.h"
#include "presentation/notepad/notepad_active_prompt_block.h"
#include "presentation/workspace/composer/composer_text_editor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <benchmark/benchmark.h>

namespace quillory {
namespace {

constexpr int kPromptBytes = 1024 * 1024;
const QSize kBlockSize(1000, 700);

QString longPrompt()
{
    QString text;
    int line = 0;
    while (text.size() < kPromptBytes) {
        text +=
            QStringLiteral("    step %1: check the deploy script of the service and report what failed\n").arg(line++);
    }
    return text;
}

void typeInto(QWidget& editor)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(&editor, &press);
    QCoreApplication::sendEvent(&editor, &release);
}

// Down a page, back to the top once past the middle.
void scrollOnePage(QScrollBar& scroll)
{
    const int next = scroll.value() + scroll.pageStep();
    scroll.setValue(next > scroll.maximum() / 2 ? 0 : next);
}

struct NotepadBlock {
    NotepadBlock()
        : tracker(QtTimerFactory::shared(), work)
    {
        composer.setValue(TextEditingValue::withCaret(longPrompt(), 40));
        tracker.setComposer(&composer);
        block = std::make_unique<NotepadActivePromptBlock>(composer, tracker);
        block->resize(kBlockSize);
        block->show();
        settle();
        block->editor().setFocus();
    }
    ~NotepadBlock()
    {
        block.reset();
        // The last measurement on the thread pool ends before the tracker goes.
        while (work.runningCount() > 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }

    void settle()
    {
        for (int turn = 0; turn < 20; ++turn) {
            QCoreApplication::processEvents();
        }
    }

    // What the step scheduled (the gutter's numbers) runs, then everything is painted.
    void repaint()
    {
        QCoreApplication::processEvents();
        block->repaint();
    }

    WorkspaceWork work;
    ComposerTextController composer;
    NotepadDocumentMetricsTracker tracker;
    std::unique_ptr<NotepadActivePromptBlock> block;
};

struct BareEditor {
    BareEditor()
    {
        editor.setFont(ComposerTextEditor::typography());
        editor.setPlainText(longPrompt());
        editor.resize(kBlockSize);
        editor.show();
        for (int turn = 0; turn < 20; ++turn) {
            QCoreApplication::processEvents();
        }
        editor.setFocus();
    }

    void repaint()
    {
        QCoreApplication::processEvents();
        editor.repaint();
    }

    QPlainTextEdit editor;
};

// A step taken in both, each then repainted.
template <typename Step> void stepBoth(benchmark::State& state, Step step)
{
    BareEditor bare;
    NotepadBlock notepad;
    bench::PairedTiming timing(state, {{"bare",
                                        [&] {
                                            step(bare.editor);
                                            bare.repaint();
                                        }},
                                       {"notepad", [&] {
                                            step(notepad.block->editor());
                                            notepad.repaint();
                                        }}});
    for (auto _ : state) {
        timing.iterate();
    }
    timing.report();
}

void BM_NotepadKeystroke(benchmark::State& state)
{
    stepBoth(state, [](QPlainTextEdit& editor) { typeInto(editor); });
}

void BM_NotepadScrollPage(benchmark::State& state)
{
    stepBoth(state, [](QPlainTextEdit& editor) { scrollOnePage(*editor.verticalScrollBar()); });
}

} // namespace

BENCHMARK(BM_NotepadKeystroke)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NotepadScrollPage)->UseManualTime()->Unit(benchmark::kMicrosecond);

const bench::BenchmarkRatio notepadKeystrokeRatio{"notepad keystroke, 1 MB prompt with gutter and minimap",
                                                  "BM_NotepadKeystroke", "notepad", 1.5};
const bench::BenchmarkRatio notepadScrollRatio{"notepad page scroll, 1 MB prompt with gutter and minimap",
                                               "BM_NotepadScrollPage", "notepad", 1.5};

} // namespace quillory
