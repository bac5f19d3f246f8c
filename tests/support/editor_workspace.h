#pragma once

#include "application/services/editor/conversation_editor_service.h"
#include "application/services/sync/library_operation_coordinator.h"
#include "application/services/sync/local_delete_purge_service.h"
#include "infrastructure/storage/app_storage_layout.h"
#include "infrastructure/storage/attachment_storage_service.h"
#include "support/library_repositories.h"

namespace quillory::testing {

// The repositories and storage services of one open library, as the workspace scope builds them,
// with the database file's directory as storage root. Tests and benchmarks build editors from it.
class EditorWorkspace : public LibraryRepositories {
public:
    EditorWorkspace(AppDatabase& database, IdGenerator& ids, const Clock& clock, TimerFactory& timers);

    // What an editor over this library is built from; the push address empty keeps sync
    // checkpoints off.
    ConversationEditorCollaborators collaborators(ForegroundAutoSyncDispatcher& autoSyncDispatcher,
                                                  AppLifecycleObserver& lifecycle, TimerFactory& timers,
                                                  const QString& syncPushAddress);

    AppDatabase& database;
    IdGenerator& ids;
    const Clock& clock;
    AppStorageLayout layout;
    LibraryOperationCoordinator libraryOperations;
    AttachmentStorageService attachmentStorage;
    LocalDeletePurgeService deletePurge;
};

} // namespace quillory::testing
