/*
 * Builds the storage services over one open database and hands them to an editor as one bundle.
 * The layout takes its root from the database path, the attachment storage takes the layout, and
 * the delete purge takes the storage.
 */
#include "support/editor_workspace.h"

#include <QFileInfo>

namespace quillory::testing {

// Members are built in the order the class declares them, so libraryOperations, though not named
// in this list, is ready when deletePurge receives it. The database, ids and clock are held by
// reference and must outlive the workspace.
EditorWorkspace::EditorWorkspace(AppDatabase& database, IdGenerator& ids, const Clock& clock, TimerFactory& timers)
    : LibraryRepositories(database, ids, clock)
    , database(database)
    , ids(ids)
    , clock(clock)
    , layout(QFileInfo(database.path()).absolutePath())
    , attachmentStorage(ids, layout)
    , deletePurge(database, attachmentStorage, libraryOperations, clock, timers)
{
}

ConversationEditorCollaborators EditorWorkspace::collaborators(ForegroundAutoSyncDispatcher& autoSyncDispatcher,
                                                               AppLifecycleObserver& lifecycle, TimerFactory& timers,
                                                               const QString& syncPushAddress)
{
    return ConversationEditorCollaborators{
        .database = database,
        .projects = projects,
        .conversations = conversations,
        .dialogs = dialogs,
        .versions = versions,
        .tags = tags,
        .snippets = snippets,
        .attachments = attachments,
        .search = search,
        .attachmentStorage = attachmentStorage,
        .deletePurge = deletePurge,
        .ids = ids,
        .autoSyncDispatcher = autoSyncDispatcher,
        .lifecycle = lifecycle,
        .timers = timers,
        .clock = clock,
        .syncPushAddress = syncPushAddress,
    };
}

} // namespace quillory::testing
