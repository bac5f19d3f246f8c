#pragma once

#include "core/utils/clock.h"
#include "core/utils/timer_factory.h"
#include "domain/models/local_delete_purge_result.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace quillory {

class AppDatabase;
class AttachmentCleanupQueue;
class AttachmentStorageService;
class LibraryOperationCoordinator;
class WriteContext;

// Removes prompts, tasks with their prompts, projects with their tasks and prompts, or single
// attachments physically from the library, with everything sync kept of them (outbox rows, sync
// metadata, staged conflicts, fork jobs), once nothing of them has to reach the server any more:
// the server confirmed the delete, or never saw the entity. Nothing is recorded for sync.
//
// Stored files are never deleted inside the transaction: a purge schedules a cleanup job per
// stored file of the attachment rows it removes, and the cleanup runs after the commit (see
// AttachmentCleanupQueue). A rolled-back purge leaves neither jobs nor deleted files.
//
// The ...InCurrentTransaction forms run inside a transaction the caller opened (on the database
// worker) and open none; their caller runs cleanupAttachmentFiles() after its commit. The other
// purges open their own transaction and run the cleanup themselves. A purge deletes the root row
// whatever its id, "project_no_project" included.
//
// One per storage scope, used from the GUI thread; it must outlive the tasks it hands out.
class LocalDeletePurgeService {
public:
    LocalDeletePurgeService(AppDatabase& database, AttachmentStorageService& attachmentStorage,
                            LibraryOperationCoordinator& libraryOperations, const Clock& clock, TimerFactory& timers);
    ~LocalDeletePurgeService();
    LocalDeletePurgeService(const LocalDeletePurgeService&) = delete;
    LocalDeletePurgeService& operator=(const LocalDeletePurgeService&) = delete;

    // Each in one transaction, then the file cleanup. A missing row is no error.
    QCoro::Task<void> purgeConfirmedDialog(QString dialogId);
    QCoro::Task<void> purgeConfirmedConversationSubtree(QString conversationId);
    QCoro::Task<void> purgeConfirmedProjectSubtree(QString projectId);
    // The attachment row alone (its cache and transfer rows go with it); the cleanup runs whether
    // or not the row existed.
    QCoro::Task<void> purgeLocalAttachment(QString attachmentId);

    // The prompt and its bookkeeping; its index row goes and its task's summary is recomputed when
    // the row existed. The result names the prompt even when it had no row.
    LocalDeletePurgeResult purgeConfirmedDialogInCurrentTransaction(WriteContext& context,
                                                                    const QString& dialogId) const;
    // The task, its prompts, their index rows and bookkeeping, and the task's fork jobs. The
    // result names the task, then its prompts.
    LocalDeletePurgeResult purgeConfirmedConversationSubtreeInCurrentTransaction(WriteContext& context,
                                                                                 const QString& conversationId) const;
    // The project, its tasks and their prompts, as above. The result names the project, its
    // tasks, then their prompts.
    LocalDeletePurgeResult purgeConfirmedProjectSubtreeInCurrentTransaction(WriteContext& context,
                                                                            const QString& projectId) const;
    // Schedules the cleanup of every stored attachment file and deletes nothing (the whole-library
    // wipe deletes the rows itself). The result holds the paths and no entity.
    LocalDeletePurgeResult scheduleAllAttachmentCleanupInCurrentTransaction(WriteContext& context) const;

    // Works the pending cleanup jobs (see AttachmentCleanupQueue::runCleanup). Both names do the
    // same; sync passes and start-up use the second.
    QCoro::Task<void> cleanupAttachmentFiles();
    QCoro::Task<void> cleanupPendingAttachmentFiles();

    // Hands one cleanup run to the library operation queue without waiting for it; a failure is
    // logged as "pending attachment cleanup could not resume at startup" ("storage").
    void resumePendingAttachmentCleanupAtStartup();
    // Completes when no cleanup started without a caller (start-up, retry timer) is in progress.
    QCoro::Task<void> waitForBackgroundCleanup();

private:
    QCoro::Task<void> runPurgeThenCleanup(std::function<void(WriteContext&)> purge);
    void scheduleCleanup(WriteContext& context, const AttachmentPathsByDialogId& paths) const;

    AppDatabase& database_;
    std::shared_ptr<AttachmentCleanupQueue> cleanup_;
};

} // namespace quillory
