/*
 * Keeps the line metrics and caret position of a composer's text current and signals their
 * changes. An edit passes through handleComposerChanged() to scheduleUpdate(), which chooses a
 * queued call on this thread for a short text, or the timer and then a worker for a long one. A
 * finished measurement goes to applyMetrics() first and updateCaretPosition() second, because the
 * caret is computed from metrics_. generation_ counts requests and observedRevision_ is the last
 * text revision seen; a worker's result is used only while both still match.
 */
#include "application/notepad/notepad_document_metrics_tracker.h"

#include "application/services/editor/composer_text_controller.h"
#include "application/workspace/workspace_work.h"
#include "core/utils/background_work_pool.h"
#include "core/utils/timer_factory.h"

#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <exception>
#include <optional>

namespace quillory {

NotepadDocumentMetricsTracker::NotepadDocumentMetricsTracker(TimerFactory& timers, WorkspaceWork& work, QObject* parent,
                                                             Measure measure)
    : QObject(parent)
    , timers_(timers)
    , work_(work)
    , measure_(measure)
{
    timer_ = timers_.createSingleShot([this] {
        // The request the timer was armed for, on the text as it stands: a copy the worker may keep,
        // which shares the text and holds only the edits not yet put into it.
        if (composer_) {
            work_.start(measureInBackground(composer_->editedText(), observedRevision_, timerGeneration_));
        }
    });
}

NotepadDocumentMetricsTracker::~NotepadDocumentMetricsTracker() = default;

void NotepadDocumentMetricsTracker::setComposer(ComposerTextController* composer)
{
    if (composer == composer_) {
        return;
    }
    disconnect(composerConnection_);
    composer_ = composer;
    // A pause still running was started for the previous composer's text.
    timer_->stop();
    observedRevision_ = composer_ ? composer_->textRevision() : 0;
    if (composer_) {
        composerConnection_ = connect(composer_, &ComposerTextController::changed, this,
                                      &NotepadDocumentMetricsTracker::handleComposerChanged);
    }
    const int length = composer_ ? composer_->textLength() : 0;
    if (length >= kBackgroundThreshold) {
        // The lines of the empty text stand until the worker has measured this one.
        applyMetrics(std::nullopt, NotepadDocumentMetrics());
        scheduleUpdate(length);
    } else {
        // No update is scheduled on this path, so the generation is raised here to outdate a
        // worker still measuring the previous composer's text.
        ++generation_;
        applyMetrics(observedRevision_,
                     composer_ ? NotepadDocumentMetrics::fromText(composer_->editedText()) : NotepadDocumentMetrics());
    }
    // Signals a moved caret but does not report it; the queued call below reports it once, even
    // when the position is the same as before.
    updateCaretPosition(false);
    reportCaretPositionAfterTurn();
}

ComposerTextController* NotepadDocumentMetricsTracker::composer() const
{
    return composer_;
}

void NotepadDocumentMetricsTracker::handleComposerChanged()
{
    if (composer_->textRevision() == observedRevision_) {
        // Only the selection moved.
        updateCaretPosition(true);
        return;
    }
    observedRevision_ = composer_->textRevision();
    // The caret follows once the new text is measured.
    scheduleUpdate(composer_->textLength());
}

void NotepadDocumentMetricsTracker::scheduleUpdate(int textLength)
{
    ++generation_;
    if (textLength < kBackgroundThreshold) {
        // The text may just have shrunk below the threshold while the pause for its longer form
        // was still running.
        timer_->stop();
        if (!measurementQueued_) {
            measurementQueued_ = true;
            QMetaObject::invokeMethod(this, &NotepadDocumentMetricsTracker::measureAfterTurn, Qt::QueuedConnection);
        }
        return;
    }
    // Kept for the timer's callback, so that the worker carries the number of the request the
    // timer was armed for.
    timerGeneration_ = generation_;
    timer_->start(kPauseMs);
}

void NotepadDocumentMetricsTracker::measureAfterTurn()
{
    measurementQueued_ = false;
    // The newest text, not the one of the request; a long one belongs to the timer.
    if (!composer_ || composer_->textLength() >= kBackgroundThreshold) {
        return;
    }
    // setComposer() may have measured this revision since the call was queued; then only the caret
    // needs refreshing.
    if (metricsRevision_ != observedRevision_) {
        applyMetrics(observedRevision_, NotepadDocumentMetrics::fromText(composer_->editedText()));
    }
    updateCaretPosition(true);
}

// The parameters are taken by value because the coroutine goes on after its caller has returned,
// when references could dangle.
QCoro::Task<> NotepadDocumentMetricsTracker::measureInBackground(EditedText text, quint64 revision, quint64 generation)
{
    QPointer<NotepadDocumentMetricsTracker> self(this);
    // A local copy lets the worker's lambda capture the function pointer and the text but not the
    // tracker, which may be gone before the worker ends.
    const Measure measure = measure_;
    QFuture<std::optional<NotepadDocumentMetrics>> future =
        QtConcurrent::run(BackgroundWorkPool::instance(), [measure, text]() -> std::optional<NotepadDocumentMetrics> {
            try {
                return measure(text);
            } catch (...) {
                // An exception becomes an empty result, which the code after the wait answers by
                // measuring on this thread.
                return std::nullopt;
            }
        });
    std::optional<NotepadDocumentMetrics> measured = co_await future;
    const auto isCurrent = [&] {
        // The null check comes first because the tracker may have been destroyed during the wait,
        // and the other two tests read its members.
        return self && generation == self->generation_ && revision == self->observedRevision_;
    };
    if (!isCurrent()) {
        co_return;
    }
    if (!measured) {
        // The worker failed; the text is still wanted, so it is measured here.
        measured = NotepadDocumentMetrics::fromText(text);
    }
    applyMetrics(revision, *measured);
    updateCaretPosition(true);
}

void NotepadDocumentMetricsTracker::applyMetrics(std::optional<quint64> revision, const NotepadDocumentMetrics& metrics)
{
    // Recorded even when the metrics turn out equal, since different texts can have the same
    // lines, as when one letter replaces another.
    metricsRevision_ = revision;
    if (metrics == metrics_) {
        return;
    }
    metrics_ = metrics;
    emit metricsChanged();
}

NotepadCaretPosition NotepadDocumentMetricsTracker::caretForComposer() const
{
    int offset = 0;
    if (composer_) {
        const TextSelection& selection = composer_->selection();
        if (selection.baseOffset >= 0 && selection.extentOffset >= 0) {
            offset = selection.extentOffset;
        }
    }
    return metrics_.caretPositionForOffset(offset);
}

void NotepadDocumentMetricsTracker::updateCaretPosition(bool report)
{
    const NotepadCaretPosition caret = caretForComposer();
    if (caret == caretPosition_) {
        return;
    }
    caretPosition_ = caret;
    emit caretPositionChanged();
    if (report) {
        emit caretPositionReported(caretPosition_);
    }
}

void NotepadDocumentMetricsTracker::reportCaretPositionAfterTurn()
{
    // Several composer switches in one turn lead to one report, with the position as it stands
    // when the queued call runs.
    if (caretReportQueued_) {
        return;
    }
    caretReportQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            caretReportQueued_ = false;
            emit caretPositionReported(caretPosition_);
        },
        Qt::QueuedConnection);
}

} // namespace quillory
