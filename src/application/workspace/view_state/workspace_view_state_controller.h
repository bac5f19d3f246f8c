#pragma once

#include "application/workspace/view_state/workspace_view_state_bundle.h"

#include <memory>

namespace quillory {

class SingleShotTimer;
class TimerFactory;
class WorkspaceViewPreferencesStore;

// Keeps the workspace view state in memory and saves it a short while after the last change, so
// a burst of changes (scrolling, typing in a search box) costs one write. At start-up it adopts
// the stored state only while nothing has been updated yet: a change made before the stored
// state arrived wins over it.
class WorkspaceViewStateController final {
public:
    static constexpr int defaultSaveDelayMs = 180;

    WorkspaceViewStateController(WorkspaceViewPreferencesStore& store, TimerFactory& timers,
                                 int saveDelayMs = defaultSaveDelayMs);
    ~WorkspaceViewStateController();
    WorkspaceViewStateController(const WorkspaceViewStateController&) = delete;
    WorkspaceViewStateController& operator=(const WorkspaceViewStateController&) = delete;

    const WorkspaceViewStateBundle& viewState() const { return viewState_; }
    bool hasLocalUpdate() const { return hasLocalUpdate_; }
    bool hasPendingSave() const;

    // Takes `bundle` and (re)starts the save delay; false, with no save scheduled, when it equals
    // the current state.
    bool update(WorkspaceViewStateBundle bundle);
    // Writes the current state now, even when it was already written; a pending save is dropped.
    // A failing write reaches the caller.
    void flush();
    // Adopts the stored state unless an update came first; true when the state changed.
    bool restore();
    // Drops a pending save without writing it.
    void dispose();

private:
    void saveFromTimer();

    WorkspaceViewPreferencesStore& store_;
    int saveDelayMs_;
    std::unique_ptr<SingleShotTimer> saveTimer_;
    WorkspaceViewStateBundle viewState_;
    bool hasLocalUpdate_ = false;
};

} // namespace quillory
