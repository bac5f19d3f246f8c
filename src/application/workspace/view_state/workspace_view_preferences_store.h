#pragma once

#include "application/workspace/view_state/workspace_view_state_bundle.h"

namespace quillory {

// Where the workspace view state is kept between runs.
class WorkspaceViewPreferencesStore {
public:
    virtual ~WorkspaceViewPreferencesStore() = default;

    // Never fails: nothing stored, or nothing usable, reads as an empty bundle.
    virtual WorkspaceViewStateBundle read() = 0;
    // Replaces the stored state; a failure of the underlying store reaches the caller.
    virtual void write(const WorkspaceViewStateBundle& bundle) = 0;
};

} // namespace quillory
