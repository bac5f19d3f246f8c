#pragma once

#include "core/id_generator.h"
#include "domain/records/conversations_table.h"
#include "domain/records/pending_mutations_table.h"
#include "infrastructure/database/schema/table_operations.h"
#include "support/test_library_database.h"

#include <QString>

#include <vector>

namespace quillory::testing {

// Ids "id-1", "id-2", ... so that tests can name the rows and mutations they expect.
class CountingIdGenerator final : public IdGenerator {
public:
    QString newId() override { return QStringLiteral("id-%1").arg(++issued_); }

private:
    int issued_ = 0;
};

// A task row with every required column filled from `now` unless the change set gives it.
inline void insertTask(TestLibraryDatabase& library, ConversationsCompanion row)
{
    const qint64 now = library.clock().nowMs();
    if (row.projectId.isAbsent()) {
        row.projectId = QStringLiteral("project_no_project");
    }
    for (Value<qint64>* time : {&row.createdAt, &row.updatedAt, &row.lastActivityAt}) {
        if (time->isAbsent()) {
            *time = now;
        }
    }
    library.write<void>([row](WriteContext& context) {
        TableOperations<ConversationsTable>(context.connection()).insert(row);
        context.noteChange(QStringLiteral("conversations"), TableChangeKind::insert);
    });
}

inline std::optional<Conversation> taskRow(TestLibraryDatabase& library, const QString& id)
{
    return library.read<std::optional<Conversation>>([id](SqliteConnection& connection) {
        return TableOperations<ConversationsTable>(connection).selectByKey({id});
    });
}

// The whole outbox in enqueue order.
inline std::vector<PendingMutation> outbox(TestLibraryDatabase& library)
{
    return library.read<std::vector<PendingMutation>>([](SqliteConnection& connection) {
        return TableOperations<PendingMutationsTable>(connection).select({}, {}, QStringLiteral("local_enqueue_seq"));
    });
}

// Sync metadata saying the server has confirmed the entity at `rowVersion`, so that its updates
// queue normally instead of failing for want of a base row version.
inline void markServerKnown(TestLibraryDatabase& library, const QString& entityType, const QString& entityId,
                            qint64 rowVersion = 1)
{
    const qint64 now = library.clock().nowMs();
    library.write<void>([=](WriteContext& context) {
        context.connection().execute(
            QStringLiteral("INSERT INTO entity_sync_meta (entity_type, entity_id, last_known_server_row_version, "
                           "dirty, pending_delete, updated_at) VALUES (?, ?, ?, 0, 0, ?)"),
            {entityType, entityId, rowVersion, now});
        context.noteChange(QStringLiteral("entity_sync_meta"), TableChangeKind::insert);
    });
}

inline void holdRestoreResetLock(TestLibraryDatabase& library)
{
    library.write<void>([](WriteContext& context) {
        context.connection().execute(
            QStringLiteral("INSERT INTO local_library_operation_locks (lock_key, operation, account_id, owner_id, "
                           "acquired_at) VALUES ('exclusive_library_mutation', 'restore_reset', 'account-1', "
                           "'restore-1', 1)"));
        context.noteChange(QStringLiteral("local_library_operation_locks"), TableChangeKind::insert);
    });
}

} // namespace quillory::testing
