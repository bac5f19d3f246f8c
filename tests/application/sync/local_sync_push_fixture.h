/*
 * Sets up what a test of the push pass needs: a library database with a ready sync state,
 * repositories working on that same database, and a push service wired to a scripted transport in
 * place of the network. A test plants outbox rows, scripts the transport's answer where the
 * outcome matters, calls push and then reads rows and metadata back. Fixture, repositories and
 * service share one clock, so expected retry times can be computed exactly.
 */
#pragma once

#include "application/services/sync/local_sync_push_service.h"
#include "application/sync/local_delete_purge_fixture.h"
#include "application/sync/scripted_push_transport.h"
#include "domain/records/entity_sync_meta_table.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/repositories/sync/entity_sync_meta_repository.h"
#include "infrastructure/repositories/sync/pending_mutation_repository.h"
#include "infrastructure/repositories/sync/sync_state_repository.h"

namespace quillory::testing {

// A push service over a fresh library whose account "account-1" syncs in generation "g1", with a
// scripted transport. Outbox rows are planted as the recorder would leave them.
class LocalSyncPushFixture : public LocalDeletePurgeFixture {
protected:
    using Operation = PendingMutationOperation;
    using Status = PendingMutationStatus;

    static inline const QString account = QStringLiteral("account-1");

    LocalSyncPushFixture()
    {
        // The constructor body runs after the member initializers, so syncStates is usable here
        // although it is declared further down.
        library_.write<void>([this](WriteContext& context) {
            syncStates.upsertSyncState(context, account, SyncBootstrapState::ready, QStringLiteral("g1"));
        });
        // Gives tests a known starting time: a row claimed now and put off by 30 seconds is due at
        // 1'030'000.
        library_.clock().setNowMs(1'000'000);
    }

    struct Planted {
        QString id;
        SyncEntityType entityType = SyncEntityType::dialog;
        QString entityId = QStringLiteral("entity");
        Operation operation = Operation::update;
        QString changedFieldsJson = QStringLiteral("{}");
        // An update without a known server version fails before it is sent, so the default
        // supplies one; tests planting a create pass std::nullopt.
        std::optional<qint64> baseRowVersion = 1;
        std::optional<QString> dependency;
    };

    void plant(const Planted& row)
    {
        library_.write<void>([=, this](WriteContext& context) {
            outbox.enqueueMutationInCurrentTransaction(context, {.clientMutationId = row.id,
                                                                 .entityType = row.entityType,
                                                                 .entityId = row.entityId,
                                                                 .operation = row.operation,
                                                                 .changedFieldsJson = row.changedFieldsJson,
                                                                 .baseRowVersion = row.baseRowVersion,
                                                                 .dependencyMutationId = row.dependency});
        });
    }

    // Writes columns the recorder never writes (a payload that is no JSON, a retry state).
    void setColumns(const QString& id, const PendingMutationsCompanion& values)
    {
        library_.write<void>([=](WriteContext& context) {
            // A direct table update keyed by mutation id, so the row must be planted first; for an
            // unknown id the WHERE clause matches nothing.
            TableOperations<PendingMutationsTable>(context.connection())
                .update(values, QStringLiteral("client_mutation_id = ?"), {id});
        });
    }

    std::optional<PendingMutation> row(const QString& id)
    {
        return library_.read<std::optional<PendingMutation>>(
            [=, this](SqliteConnection& connection) { return outbox.getById(connection, id); });
    }

    std::optional<EntitySyncMeta> meta(SyncEntityType type, const QString& id)
    {
        return library_.read<std::optional<EntitySyncMeta>>(
            [=, this](SqliteConnection& connection) { return metadata.getByEntity(connection, type, id); });
    }

    // With manual set, rows whose retry time still lies ahead are taken too.
    LocalSyncPushResult push(bool manual = false)
    {
        return runToCompletion(
            service.pushReadyMutations(account, QStringLiteral("device-1"), QStringLiteral("Desk"), manual));
    }

    ScriptedPushTransport transport;
    PendingMutationRepository outbox{library_.database(), library_.clock()};
    EntitySyncMetaRepository metadata{library_.database(), library_.clock()};
    SyncStateRepository syncStates{library_.database(), library_.clock()};
    // Members are built in declaration order, so transport must stay declared above the service
    // that receives it.
    LocalSyncPushService service{library_.database(), purge(), transport, ids_, library_.clock()};
};

} // namespace quillory::testing
