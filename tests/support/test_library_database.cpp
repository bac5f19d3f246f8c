/*
 * Seeds and inspects a real SQLite library file for tests. Each helper wraps its work in a lambda
 * and hands it to `read` or `write`, which block until the job is done, so the next query sees the
 * rows. Timestamps come from the manual clock and change only when a test moves it. Helpers that
 * write rows directly also report the table through `noteChange`, within the same job as the
 * statement.
 */
#include "support/test_library_database.h"

#include "core/utils/text_normalizer.h"
#include "domain/records/attachments_table.h"
#include "domain/records/dialog_versions_table.h"
#include "domain/records/projects_table.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/repositories/sync/local_library_operation_lock_repository.h"

namespace quillory::testing {

// `root_` is declared before `database_`, so the directory exists when the file is opened and is
// removed only after the database is gone.
TestLibraryDatabase::TestLibraryDatabase()
    : database_(root_.filePath(QStringLiteral("data.sqlite")), clock_)
{
}

// An empty read is enough, because waiting for it also waits for the jobs queued ahead of it; the
// 0 is discarded.
void TestLibraryDatabase::settle()
{
    read<int>([](SqliteConnection&) { return 0; });
}

// The query must produce an integer: `SELECT COUNT(*)` works on an empty table, whereas a text or
// NULL value makes `std::get` throw.
qint64 TestLibraryDatabase::scalar(const QString& sql, const std::vector<SqlValue>& parameters)
{
    // Captured by value, so the job owns its SQL and parameters wherever it runs.
    return read<qint64>([sql, parameters](SqliteConnection& connection) {
        return std::get<qint64>(*connection.queryScalar(sql, parameters));
    });
}

// The counterpart of `scalar` for text; an integer result throws here.
QString TestLibraryDatabase::text(const QString& sql, const std::vector<SqlValue>& parameters)
{
    return read<QString>([sql, parameters](SqliteConnection& connection) {
        return std::get<QString>(*connection.queryScalar(sql, parameters));
    });
}

// The normalized name is derived with the tag-name rule, so the row carries both spellings. One
// clock reading serves both timestamps, which keeps them equal.
void TestLibraryDatabase::insertProject(const QString& id, const QString& name)
{
    const qint64 now = clock_.nowMs();
    write<void>([=](WriteContext& context) {
        TableOperations<ProjectsTable>(context.connection())
            .insert({.id = id,
                     .name = name,
                     .normalizedName = TextNormalizer::normalizeTagName(name),
                     .createdAt = now,
                     .updatedAt = now});
        context.noteChange(QStringLiteral("projects"), TableChangeKind::insert);
    });
}

// All three times are equal, so conversations inserted without moving the clock tie on
// `lastActivityAt`. Advance the clock between inserts when a test depends on their order.
void TestLibraryDatabase::insertConversation(const QString& id, const QString& projectId,
                                             const std::optional<QString>& title)
{
    const qint64 now = clock_.nowMs();
    write<void>([=](WriteContext& context) {
        TableOperations<ConversationsTable>(context.connection())
            .insert({.id = id,
                     .projectId = projectId,
                     .title = Value<QString>(title),
                     .createdAt = now,
                     .updatedAt = now,
                     .lastActivityAt = now});
        context.noteChange(QStringLiteral("conversations"), TableChangeKind::insert);
    });
}

void TestLibraryDatabase::insertDialog(const DialogsCompanion& values)
{
    // Works on a copy and fills each missing time separately: with the clock at 1000, a row that
    // sets only `createdAt` to 500 is stored with 500 and 1000.
    DialogsCompanion row = values;
    if (row.createdAt.isAbsent()) {
        row.createdAt = clock_.nowMs();
    }
    if (row.updatedAt.isAbsent()) {
        row.updatedAt = clock_.nowMs();
    }
    write<void>([row](WriteContext& context) {
        TableOperations<DialogsTable>(context.connection()).insert(row);
        context.noteChange(QStringLiteral("dialogs"), TableChangeKind::insert);
    });
}

// The id is built from dialog and number, "d1" and 2 giving "d1-v2", so repeating a pair repeats
// the id.
void TestLibraryDatabase::insertVersion(const QString& dialogId, qint64 versionNumber, const QString& text)
{
    const qint64 now = clock_.nowMs();
    write<void>([=](WriteContext& context) {
        TableOperations<DialogVersionsTable>(context.connection())
            .insert({.id = dialogId + QStringLiteral("-v") + QString::number(versionNumber),
                     .dialogId = dialogId,
                     .versionNumber = versionNumber,
                     .content = text,
                     .reason = QStringLiteral("manual"),
                     .createdAt = now});
        context.noteChange(QStringLiteral("dialog_versions"), TableChangeKind::insert);
    });
}

// Writes the row alone and creates no file. Id "a1" gets the storage path "attachments/a1" and a
// size of 1 byte, so a test that needs the content has to put it there itself.
void TestLibraryDatabase::insertAttachment(const QString& id, const QString& dialogId, const QString& originalFilename)
{
    const qint64 now = clock_.nowMs();
    write<void>([=](WriteContext& context) {
        TableOperations<AttachmentsTable>(context.connection())
            .insert({.id = id,
                     .dialogId = dialogId,
                     .originalFilename = originalFilename,
                     .fileSizeBytes = 1,
                     .storagePath = QStringLiteral("attachments/") + id,
                     .createdAt = now,
                     .updatedAt = now});
        context.noteChange(QStringLiteral("attachments"), TableChangeKind::insert);
    });
}

// Inserts a new meta row, whereas `markSynced` replaces one. The entity's own row stays in its
// table, and the entity is flagged dirty as well.
void TestLibraryDatabase::markPendingDelete(const QString& entityType, const QString& entityId)
{
    const qint64 now = clock_.nowMs();
    write<void>([=](WriteContext& context) {
        context.connection().execute(
            QStringLiteral("INSERT INTO entity_sync_meta (entity_type, entity_id, dirty, pending_delete, updated_at) "
                           "VALUES (?, ?, 1, 1, ?)"),
            {entityType, entityId, now});
        context.noteChange(QStringLiteral("entity_sync_meta"), TableChangeKind::insert);
    });
}

// Only `archivedAt` is handed to the update; `updatedAt` is not part of it.
void TestLibraryDatabase::archiveConversation(const QString& conversationId)
{
    const qint64 now = clock_.nowMs();
    write<void>([=](WriteContext& context) {
        TableOperations<ConversationsTable>(context.connection()).updateByKey({conversationId}, {.archivedAt = now});
        context.noteChange(QStringLiteral("conversations"), TableChangeKind::update);
    });
}

// Emptying the outbox and writing the meta row share one write job. The outbox is matched by id
// alone, without the type, so test ids should be distinct across entity types.
void TestLibraryDatabase::markSynced(const QString& entityType, const QString& entityId, qint64 serverRowVersion)
{
    const qint64 now = clock_.nowMs();
    write<void>([=](WriteContext& context) {
        context.connection().execute(QStringLiteral("DELETE FROM pending_mutations WHERE entity_id = ?"), {entityId});
        // Replacing makes this work whether or not a meta row exists: one left by
        // `markPendingDelete` goes from dirty 1, pending_delete 1 to 0 and 0, with the given
        // server version.
        context.connection().execute(
            QStringLiteral(
                "INSERT OR REPLACE INTO entity_sync_meta (entity_type, entity_id, "
                "last_known_server_row_version, dirty, pending_delete, updated_at) VALUES (?, ?, ?, 0, 0, ?)"),
            {entityType, entityId, serverRowVersion, now});
        context.noteChange(QStringLiteral("pending_mutations"), TableChangeKind::deleted);
        context.noteChange(QStringLiteral("entity_sync_meta"), TableChangeKind::update);
    });
}

void TestLibraryDatabase::lockLibrary()
{
    const qint64 now = clock_.nowMs();
    // Capturing `this` holds because `write` waits for the job before this method returns. The
    // lock is taken inside the job's own transaction, for the same account id as `kAccount` in
    // sync_test_ids.h.
    write<void>([this, now](WriteContext& context) {
        LocalLibraryOperationLockRepository(database_).acquireRestoreResetLockInCurrentTransaction(
            context, QStringLiteral("account-1"), now, QStringLiteral("restore-1"));
    });
}

// Gives an empty vector when nothing is queued, as right after `markSynced`.
std::vector<PendingMutation> TestLibraryDatabase::mutationsFor(const QString& entityId)
{
    return read<std::vector<PendingMutation>>([entityId](SqliteConnection& connection) {
        return TableOperations<PendingMutationsTable>(connection)
            .select(QStringLiteral("entity_id = ?"), {entityId}, QStringLiteral("local_enqueue_seq ASC"));
    });
}

// The count is cumulative and includes the seeding, so compare two readings: 12 before and 12
// after means that no row was written in between.
qint64 TestLibraryDatabase::totalChanges()
{
    return scalar(QStringLiteral("SELECT total_changes()"));
}

} // namespace quillory::testing
