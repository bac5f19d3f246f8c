/*
 * Writes a safety backup before pulled tombstones remove a large share of the library's tasks and
 * prompts. The caller must await it before applying each page, because the count reads rows that
 * have to be there still. The library size, the running total of deletes and the done flag live in
 * the object and carry over from page to page, so one instance covers one series of pages and
 * backs up at most once.
 */
#include "application/services/sync/sync_pull_delete_safeguard.h"

#include "application/services/sync/sync_safety_backup_notices.h"
#include "core/utils/app_logger.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/network/sync/sync_pull_response.h"
#include "infrastructure/repositories/sync/local_delete_purge_repository.h"
#include "infrastructure/storage/local_safety_backup_service.h"

#include <QStringList>

namespace quillory {

SyncPullDeleteSafeguard::SyncPullDeleteSafeguard(AppDatabase& database, LocalSafetyBackupService& backups,
                                                 SyncSafetyBackupNotices* notices)
    : database_(database)
    , backups_(backups)
    , notices_(notices)
{
}

QCoro::Task<> SyncPullDeleteSafeguard::beforeApplying(const SyncPullResponse& page)
{
    if (backedUp_) {
        co_return;
    }
    QStringList projects;
    QStringList conversations;
    QStringList dialogs;
    for (const SyncPullChange& change : page.changes) {
        // A change without a recognised type cannot be counted and is passed over.
        if (!change.deletedAt || !change.entityType) {
            continue;
        }
        if (*change.entityType == SyncEntityType::project) {
            projects << change.entityId;
        } else if (*change.entityType == SyncEntityType::conversation) {
            conversations << change.entityId;
        } else if (*change.entityType == SyncEntityType::dialog) {
            dialogs << change.entityId;
        }
    }
    // Pages that delete no project, task or prompt cost no database read.
    if (projects.isEmpty() && conversations.isEmpty() && dialogs.isEmpty()) {
        co_return;
    }
    struct Counts {
        qint64 library = 0;
        qint64 deleted = 0;
    };
    // The library is counted once, on the first page with such deletes, and kept, so later pages
    // are measured against the size before those deletes and not against a shrinking library.
    const bool needsLibrary = !libraryRows_.has_value();
    QCoro::Task<Counts> read =
        database_.read<Counts>([needsLibrary, projects, conversations, dialogs](SqliteConnection& connection) {
            return Counts{
                .library = needsLibrary ? LocalDeletePurgeRepository::countTasksAndPrompts(connection) : 0,
                .deleted =
                    LocalDeletePurgeRepository::countTasksAndPromptsUnder(connection, projects, conversations, dialogs),
            };
        });
    const Counts counts = co_await std::move(read);
    if (needsLibrary) {
        libraryRows_ = counts.library;
    }
    // Summed over pages, so a large deletion split into many small pages still reaches the
    // threshold.
    deletes_ += counts.deleted;
    // A backup needs both the minimum number and strictly more than a quarter of the library. With
    // 400 rows, 100 deletes give 400 <= 400 and no backup; 101 give 404 and pass this part of the
    // test.
    if (deletes_ < minimumDeletes || deletes_ * 4 <= *libraryRows_) {
        co_return;
    }
    QCoro::Task<LocalSafetyBackupResult> backingUp = backups_.createSafetyBackup();
    const LocalSafetyBackupResult backup = co_await std::move(backingUp);
    // Set after the backup has returned, so if creating it throws, the error reaches the caller
    // and the flag stays unset for another try.
    backedUp_ = true;
    AppLogger::instance().info(QStringLiteral("safety backup written before a pull deleting much of the library"),
                               QStringLiteral("sync"),
                               LogDetails{{"archivePath", backup.archivePath.toStdString()},
                                          {"deletedTasksAndPrompts", deletes_},
                                          {"libraryTasksAndPrompts", *libraryRows_}});
    // The notice receiver is optional; the backup is made and logged without one.
    if (notices_ != nullptr) {
        notices_->report(backup.archivePath, deletes_, *libraryRows_);
    }
}

} // namespace quillory
