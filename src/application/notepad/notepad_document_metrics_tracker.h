#pragma once

#include "application/notepad/notepad_document_metrics.h"
#include "application/services/editor/edited_text.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace quillory {

class ComposerTextController;
class SingleShotTimer;
class TimerFactory;
class WorkspaceWork;

// Keeps the lines and the caret of the composer text being edited measured while the user types.
// A text shorter than 32,768 code units is measured on the next turn of the event loop (at most
// once per turn, however many edits it holds); a longer one after a 70 ms pause in typing, on the
// thread pool, which walks a copy of the composer's text (sharing it) so that the GUI thread
// neither waits for the measurement nor copies the text. Whether the text changed is told by the
// composer's text revision, never by comparing texts. A measurement that is no longer current
// when it ends (a newer edit, another text, another composer) is dropped.
//
// The gutter and the minimap follow metricsChanged() and caretPositionChanged(); the holder of
// the editor (the screen's caret read-out) follows caretPositionReported().
class NotepadDocumentMetricsTracker final : public QObject {
    Q_OBJECT

public:
    static constexpr int kBackgroundThreshold = 32'768;
    static constexpr int kPauseMs = 70;
    // Measures a text; it runs on a worker thread and may capture nothing.
    using Measure = NotepadDocumentMetrics (*)(const EditedText& text);

    // Background measurements run as `work`, so that the workspace waits for them before it goes.
    NotepadDocumentMetricsTracker(TimerFactory& timers, WorkspaceWork& work, QObject* parent = nullptr,
                                  Measure measure = &measureText);
    ~NotepadDocumentMetricsTracker() override;

    // Follows another composer (another task's text): measures its text anew, at once when it is
    // short, and reports the caret on the next turn.
    void setComposer(ComposerTextController* composer);
    ComposerTextController* composer() const;

    const NotepadDocumentMetrics& metrics() const { return metrics_; }
    const NotepadCaretPosition& caretPosition() const { return caretPosition_; }
    // Moves with every request for a measurement.
    quint64 generation() const { return generation_; }

signals:
    // The metrics were replaced.
    void metricsChanged();
    // The caret moved to another line or column.
    void caretPositionChanged();
    // The caret position for the editor's holder: after an edit's measurement, a selection move,
    // and once after the first turn with a composer.
    void caretPositionReported(const NotepadCaretPosition& position);

private:
    static NotepadDocumentMetrics measureText(const EditedText& text) { return NotepadDocumentMetrics::fromText(text); }
    void handleComposerChanged();
    void scheduleUpdate(int textLength);
    void measureAfterTurn();
    QCoro::Task<> measureInBackground(EditedText text, quint64 revision, quint64 generation);
    // The metrics of the composer's text at `revision`.
    void applyMetrics(std::optional<quint64> revision, const NotepadDocumentMetrics& metrics);
    NotepadCaretPosition caretForComposer() const;
    void updateCaretPosition(bool report);
    void reportCaretPositionAfterTurn();

    TimerFactory& timers_;
    WorkspaceWork& work_;
    Measure measure_;
    QPointer<ComposerTextController> composer_;
    QMetaObject::Connection composerConnection_;
    // The composer's text revision last seen, and the one the metrics were measured from (none:
    // the metrics of the empty text stand in for a text not measured yet).
    quint64 observedRevision_ = 0;
    std::optional<quint64> metricsRevision_;
    NotepadDocumentMetrics metrics_;
    NotepadCaretPosition caretPosition_;
    quint64 generation_ = 0;
    std::unique_ptr<SingleShotTimer> timer_;
    quint64 timerGeneration_ = 0;
    bool measurementQueued_ = false;
    bool caretReportQueued_ = false;
};

} // namespace quillory
