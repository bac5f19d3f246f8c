#pragma once

#include "application/services/sync/sync_conflict_operations.h"
#include "infrastructure/repositories/sync/conflict_staging_repository.h"
#include "infrastructure/repositories/sync/entity_sync_meta_repository.h"

namespace quillory {

class AppDatabase;
class Clock;
class ConversationEditorService;
class ConversationRepository;
class DialogRepository;

// The staged conflicts as the user sees them. Task and prompt conflicts normally become conflict
// copies and are listed only when making the copy failed (a repair alert, whose local snapshot
// says "autoForkFallbackRepair": true); conflicts of every other type are listed as they are.
// Acknowledging clears the local alert only: nothing is merged or repaired, and a repair alert is
// never acknowledged (only the delete lifecycle, a purge or a reset removes it).
class SyncConflictService final : public SyncConflictOperations {
public:
    SyncConflictService(ConversationEditorService& editor, ConversationRepository& conversations, AppDatabase& database,
                        DialogRepository& dialogs, const Clock& clock);

    QCoro::Task<std::vector<ConflictStagingEntry>> listUnresolvedConflicts() override;
    // Marks the alert resolved and clears its entity's last conflict code, in one transaction.
    QCoro::Task<> acknowledgeConflict(ConflictStagingEntry entry) override;
    // Selects the task, or opens the prompt, in the editor (archived ones too).
    QCoro::Task<SyncConflictOpenOutcome> openAffectedItem(ConflictStagingEntry entry) override;

    // An unreadable local snapshot makes an ordinary alert, never a repair alert.
    static bool isAutoForkFallbackRepair(const ConflictStagingEntry& entry);

private:
    ConversationEditorService& editor_;
    ConversationRepository& conversations_;
    AppDatabase& database_;
    DialogRepository& dialogs_;
    const Clock& clock_;
    ConflictStagingRepository staging_;
    EntitySyncMetaRepository syncMeta_;
};

} // namespace quillory
