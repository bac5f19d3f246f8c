// A keystroke in the composer of a task of 500 prompts of 2 KB each, from the key event to the
// repainted composer and timeline, both timed in one loop:
//
//   BM_ComposerKeystrokeQuickFind   Open: with find-in-view open over the task (its prompts, its
//                                   title and the composer all searched for a word that each of
//                                   them holds). Closed: the same keystroke in a second such task
//                                   on screen, with find-in-view closed. Open, the keystroke moves
//                                   the composer's own matches through the edit and repaints; it
//                                   searches none of the prompts again.
#include "benchmark_ratio.h"
#include "paired_timing.h"

#include "application/search/workspace_quick_search_service.h"
#include "application/search/workspace_quick_search_workspace_scope.h"
#include "application/search/workspace_search_highlight_service.h"
#include "application/services/editor/composer_text_controller.h"
#include "application/services/editor/prompt_session.h"
#include "application/workspace/pane/dialog_body_text.h"
#include "application/workspace/pane/dialog_timeline_entries.h"
#include "application/workspace/pane/dialog_timeline_model.h"
#include "application/workspace/workspace_pane_controller.h"
#include "core/utils/clock.h"
#include "presentation/workspace/composer/composer_quick_search_binding.h"
#include "presentation/workspace/composer/composer_text_editor.h"
#include "presentation/workspace/search/quick_search_view_refresher.h"
#include "presentation/workspace/timeline/dialog_timeline_view.h"

#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

namespace quillory {
namespace {

constexpr int kPrompts = 500;
constexpr int kPromptBytes = 2 * 1024;
const QString kTask = QStringLiteral("task");

QString promptText(int index)
{
    const QString line = QStringLiteral("Check the deploy script of service %1 and report what failed.\n").arg(index);
    QString text;
    while (text.size() < kPromptBytes) {
        text += line;
    }
    return text;
}

// The task pane's parts that a composer keystroke reaches, wired as the pane wires them.
struct TaskOnScreen {
    TaskOnScreen()
        : quickSearch()
        , highlights(nullptr, &quickSearch)
        , session(clock)
        , editor(session.composer())
        , timeline(model)
    {
        std::vector<DialogListItem> prompts;
        WorkspaceQuickSearchWorkspaceScope scope{kTask, QStringLiteral("Deploy the services"), {}, {}, true};
        for (int i = 0; i < kPrompts; ++i) {
            DialogListItem item;
            item.dialog.id = QStringLiteral("prompt-%1").arg(i);
            item.dialog.conversationId = kTask;
            item.dialog.status = QStringLiteral("DONE");
            item.dialog.draftText = promptText(i);
            scope.dialogs.push_back({item.dialog.id, dialogBodyText(item)});
            prompts.push_back(std::move(item));
        }
        model.setRecords(DialogTimelineEntries::build(QString(), TaskNotesPlacement::last, prompts));
        timeline.extents().setInputs(DialogTimelineExtents::Inputs{
            .quickSearch = &quickSearch,
            .highlights = &highlights,
            .isPromptExpanded = [](const QString&) { return false; },
            .areAttachmentsExpanded = [](const QString&) { return false; },
            .showCreationDate = true,
        });
        timeline.resize(900, 700);
        timeline.show();

        session.openFreshDraft(kTask, QStringLiteral("open-prompt"), TextEditingValue::withCaret(promptText(-1), 0));
        scope.composerText = session.composer().text();
        quickSearch.updateWorkspaceScope(scope);
        binding = std::make_unique<ComposerQuickSearchBinding>(session, quickSearch, highlights, pane, editor);
        refresher = std::make_unique<QuickSearchViewRefresher>(
            quickSearch, [this] { timeline.remeasure(); }, [this] { timeline.viewport()->update(); }, nullptr);
        editor.resize(900, 420);
        editor.show();
        quickSearch.setQueryText(QStringLiteral("deploy"));
        QCoreApplication::processEvents();
        // Inside the composer's first line, just after one of its matches.
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(16);
        editor.setTextCursor(cursor);
        settleTimeline();
    }

    // The timeline measures the rows out of view in idle batches after a change of its rows or
    // of the matches; those belong to the change, not to the keystrokes timed after it.
    void settleTimeline()
    {
        while (timeline.extents().estimatedCount() > 0) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

    // Types one character at the caret; what the keystroke scheduled is painted before it returns.
    void typeAndRepaint()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(&editor, &press);
        QCoreApplication::sendEvent(&editor, &release);
        editor.viewport()->repaint();
        QCoreApplication::processEvents();
    }

    const SystemClock clock;
    WorkspaceQuickSearchService quickSearch;
    WorkspaceSearchHighlightService highlights;
    WorkspacePaneController pane;
    PromptSession session;
    ComposerTextEditor editor;
    DialogTimelineModel model;
    DialogTimelineView timeline;
    std::unique_ptr<ComposerQuickSearchBinding> binding;
    std::unique_ptr<QuickSearchViewRefresher> refresher;
};

void BM_ComposerKeystrokeQuickFind(benchmark::State& state)
{
    TaskOnScreen closed;
    TaskOnScreen open;
    open.quickSearch.open();
    QCoreApplication::processEvents();
    open.settleTimeline();
    state.counters["matches"] = double(open.quickSearch.matches().size());
    bench::PairedTiming timing(
        state, {{"closed", [&] { closed.typeAndRepaint(); }}, {"open", [&] { open.typeAndRepaint(); }}});
    for (auto _ : state) {
        timing.iterate();
    }
    timing.report();
    // A keystroke in the composer leaves the prompts' cards as they were measured.
    state.counters["rowsLeftToMeasure"] = double(open.timeline.extents().estimatedCount());
}

} // namespace

BENCHMARK(BM_ComposerKeystrokeQuickFind)->UseManualTime()->Unit(benchmark::kMicrosecond);

const bench::BenchmarkRatio quickFindKeystrokeRatio{"composer keystroke, quick find open (500 prompts of 2 KB)",
                                                    "BM_ComposerKeystrokeQuickFind", "open", 1.5};

} // namespace quillory
