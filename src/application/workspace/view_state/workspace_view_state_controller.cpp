/*
 * Holds the current bundle and writes it through the store, either when the single-shot timer
 * fires or at once on flush. Each accepted update restarts the timer.
 */
#include "application/workspace/view_state/workspace_view_state_controller.h"

#include "application/workspace/view_state/workspace_view_preferences_store.h"
#include "core/utils/timer_factory.h"
#include "core/utils/unhandled_error_zone.h"

#include <exception>

namespace quillory {

WorkspaceViewStateController::WorkspaceViewStateController(WorkspaceViewPreferencesStore& store, TimerFactory& timers,
                                                           int saveDelayMs)
    : store_(store)
    , saveDelayMs_(saveDelayMs)
    , saveTimer_(timers.createSingleShot([this] { saveFromTimer(); }))
{
}

WorkspaceViewStateController::~WorkspaceViewStateController()
{
    // The timer's callback captures this, so it is stopped before the members go. Nothing is
    // written here: call flush first if a pending change must be kept.
    dispose();
}

bool WorkspaceViewStateController::hasPendingSave() const
{
    return saveTimer_->isActive();
}

bool WorkspaceViewStateController::update(WorkspaceViewStateBundle bundle)
{
    if (bundle == viewState_) {
        return false;
    }
    // Set only past the equality check, so an update that changes nothing does not stop a later
    // restore; once set, it stays set.
    hasLocalUpdate_ = true;
    viewState_ = std::move(bundle);
    saveTimer_->start(saveDelayMs_);
    return true;
}

void WorkspaceViewStateController::flush()
{
    // Stopping first means a write that throws leaves no timed retry behind.
    saveTimer_->stop();
    store_.write(viewState_);
}

bool WorkspaceViewStateController::restore()
{
    WorkspaceViewStateBundle stored = store_.read();
    if (hasLocalUpdate_ || stored == viewState_) {
        return false;
    }
    viewState_ = std::move(stored);
    return true;
}

void WorkspaceViewStateController::dispose()
{
    saveTimer_->stop();
}

void WorkspaceViewStateController::saveFromTimer()
{
    // Nobody waits for a debounced save, so its failure has no caller to go to.
    try {
        store_.write(viewState_);
    } catch (...) {
        UnhandledErrorZone::report(std::current_exception());
    }
}

} // namespace quillory
