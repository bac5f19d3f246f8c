#pragma once

#include "application/services/editor/background_work_tracker.h"
#include "application/services/editor/editor_flush_options.h"
#include "application/services/editor/editor_save_status.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <memory>

namespace quillory {

class AutosaveActivityReveal;
class EditorAutosaveWriter;
class PromptSession;
class SingleShotTimer;
class TimerFactory;
struct ConversationEditorCollaborators;
struct EditorWriteTools;

// Writes what the composer holds 400 ms after the last keystroke (it listens to the session's
// typed()), and whenever a caller flushes. One flush loop runs at a time; a call while it runs
// waits for it, and the loop makes one more pass so that the latest text is written.
class EditorAutosave final : public QObject {
public:
    static constexpr int kDelayMs = 400;

    // Timer-started flushes run on `tracker`; their failure goes to `onTimerFailure`.
    EditorAutosave(const ConversationEditorCollaborators& collaborators, const EditorWriteTools& tools,
                   PromptSession& session, AutosaveActivityReveal& activity, BackgroundWorkTracker& tracker,
                   BackgroundWorkTracker::FailureHandler onTimerFailure, QObject* parent = nullptr);
    ~EditorAutosave() override;

    // The row-level writes (the open prompt's row made on demand) for commands that need a row.
    EditorAutosaveWriter& writer() { return *writer_; }
    bool isFlushing() const { return isFlushing_; }

    // Writes what the composer holds now. A call while a flush runs waits for that flush, which
    // then makes one more pass (with its own options) so that the latest text is written.
    QCoro::Task<> flush(EditorFlushOptions options = {});
    // The pending autosave waits for the next flush instead of its timer.
    void cancelTimer();
    // No further pass starts; what was not written is dropped.
    void dispose();
    // How the last flush ended; it reports after every flush.
    EditorSaveStatus& saveStatus() { return saveStatus_; }
    const EditorSaveStatus& saveStatus() const { return saveStatus_; }

private:
    struct FlushRun;

    PromptSession& session_;
    std::unique_ptr<EditorAutosaveWriter> writer_;
    std::unique_ptr<SingleShotTimer> timer_;
    bool isDisposed_ = false;
    bool isFlushing_ = false;
    bool flushRequestedAgain_ = false;
    std::shared_ptr<FlushRun> runningFlush_;
    EditorSaveStatus saveStatus_;
};

} // namespace quillory
