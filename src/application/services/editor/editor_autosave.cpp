/*
 * Turns typing and explicit requests into one serialized write loop around the writer. The
 * constructor wires the session's signals to a timer whose callback enters flush(), the path
 * direct callers take too. The first caller drives the loop; later ones raise flushRequestedAgain_
 * and wait on the shared FlushRun, which carries a failure to them. The driver then reports the
 * status and, on success, tells the session of visible changes.
 */
#include "application/services/editor/editor_autosave.h"

#include "application/services/editor/conversation_editor_collaborators.h"
#include "application/services/editor/editor_autosave_writer.h"
#include "application/services/editor/editor_save_failure_text.h"
#include "application/services/editor/prompt_session.h"
#include "core/utils/async_gate.h"
#include "core/utils/timer_factory.h"

namespace quillory {

// One flush loop; callers that arrive while it runs wait for it and share its outcome.
struct EditorAutosave::FlushRun {
    std::shared_ptr<AsyncGate> done = AsyncGate::create();
    std::exception_ptr error;
};

EditorAutosave::EditorAutosave(const ConversationEditorCollaborators& collaborators, const EditorWriteTools& tools,
                               PromptSession& session, AutosaveActivityReveal& activity, BackgroundWorkTracker& tracker,
                               BackgroundWorkTracker::FailureHandler onTimerFailure, QObject* parent)
    : QObject(parent)
    , session_(session)
    , writer_(std::make_unique<EditorAutosaveWriter>(collaborators, tools, session, activity))
{
    timer_ = collaborators.timers.createSingleShot(
        [this, &tracker, onTimerFailure] { tracker.start([this] { return flush(); }, onTimerFailure); });
    connect(&session_, &PromptSession::typed, this, [this] { timer_->start(kDelayMs); });
    connect(&session_, &PromptSession::closed, this, [this] { timer_->stop(); });
}

// Defined here because the header only forward-declares the types its unique_ptr members delete.
EditorAutosave::~EditorAutosave() = default;

void EditorAutosave::cancelTimer()
{
    timer_->stop();
}

void EditorAutosave::dispose()
{
    isDisposed_ = true;
    timer_->stop();
    disconnect(&session_, nullptr, this, nullptr);
}

QCoro::Task<> EditorAutosave::flush(EditorFlushOptions options)
{
    if (isDisposed_) {
        co_return;
    }
    timer_->stop();
    // Raised before the isFlushing_ check, so a loop already running sees the request when its
    // current pass ends.
    flushRequestedAgain_ = true;
    if (isFlushing_) {
        // The running loop makes one more pass for this call; wait for it so that a caller that
        // goes on to navigate or quit finds the text written.
        const std::shared_ptr<FlushRun> running = runningFlush_;
        co_await running->done->wait();
        if (running->error) {
            std::rethrow_exception(running->error);
        }
        co_return;
    }
    const auto run = std::make_shared<FlushRun>();
    runningFlush_ = run;
    isFlushing_ = true;
    bool visibleChange = false;
    std::exception_ptr failure;
    try {
        do {
            // Cleared before the pass: a request arriving while the write is awaited survives to
            // the loop condition, where clearing afterwards would lose it.
            flushRequestedAgain_ = false;
            QCoro::Task<bool> pass = writer_->persistComposerState(options);
            const bool passChanged = co_await std::move(pass);
            visibleChange = visibleChange || passChanged;
        } while (flushRequestedAgain_ && !isDisposed_);
    } catch (...) {
        // A failed pass ends the loop even if another was requested; holding the exception lets
        // the state below be reset first.
        failure = std::current_exception();
    }
    // Reset before the gate opens, so a released waiter that flushes again starts a new loop
    // instead of joining this finished one.
    isFlushing_ = false;
    runningFlush_.reset();
    // Set before opening the gate, since waiters read it as soon as they resume.
    run->error = failure;
    run->done->open();
    saveStatus_.report(failure ? EditorSaveStatus::Outcome::failed : EditorSaveStatus::Outcome::saved,
                       failure ? EditorSaveFailureText::forUser(failure) : QString());
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (visibleChange && !isDisposed_) {
        session_.notifyChanged();
    }
}

} // namespace quillory
