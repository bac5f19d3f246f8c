#pragma once

namespace quillory {

// Which pending work of a conflicted original a fork discards once its copy is made.
enum class SyncConflictForkCleanupScope {
    // The task's own pending work.
    conversationOnly,
    // The task's own pending work and that of every prompt listed.
    conversationSubtree,
    // The conflicted prompt's pending work, with its versions'.
    dialogOnly,
};

} // namespace quillory
