#pragma once

#include <memory>

namespace quillory {

class ConversationDerivedStateRun;
class DialogSyncMutationRecorder;
class EntityHardDeleteRule;

// The write helpers every editor command runs its writes with; shared with the jobs they hand to
// the database worker, so they outlive a command that is torn down while a job still runs.
struct EditorWriteTools {
    std::shared_ptr<const DialogSyncMutationRecorder> dialogMutations;
    std::shared_ptr<const EntityHardDeleteRule> hardDeleteRule;
    std::shared_ptr<ConversationDerivedStateRun> derivedState;
};

} // namespace quillory
