/*
 * Lets tests queue outbox mutations, force them into particular states and read them back, along
 * with the sync metadata of entities. The work runs inside the test library's write and read
 * calls, which hand the lambdas a write context or a connection. Queueing and lookup by id go
 * through the outbox repository, whereas full listings, metadata lookups and forced column values
 * go straight to the tables.
 */
#pragma once

#include "domain/records/entity_sync_meta_table.h"
#include "domain/records/pending_mutations_table.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/repositories/sync/pending_mutation_repository.h"
#include "support/test_library_database.h"

#include <gtest/gtest.h>

#include <QString>

#include <optional>
#include <vector>

namespace quillory::testing {

// A fresh library with an outbox over it, and shortcuts for arranging and reading outbox rows.
class SyncTestFixture : public ::testing::Test {
protected:
    using Status = PendingMutationStatus;
    using Operation = PendingMutationOperation;

    // Queues a row the way the recorder does; with a dependency it is "blocked".
    PendingMutation enqueue(const QString& id, Operation operation = Operation::update,
                            std::optional<qint64> baseRowVersion = 1, std::optional<QString> dependency = std::nullopt,
                            const QString& entityId = QStringLiteral("entity-1"),
                            SyncEntityType entityType = SyncEntityType::dialog)
    {
        // With the defaults, two calls with different ids queue two updates of the same dialog,
        // entity-1, both at base row version 1. A test about separate entities has to pass its own
        // entityId.
        return library.write<PendingMutation>([=, this](WriteContext& context) {
            return outbox.enqueueMutationInCurrentTransaction(context, {.clientMutationId = id,
                                                                        .entityType = entityType,
                                                                        .entityId = entityId,
                                                                        .operation = operation,
                                                                        .changedFieldsJson = QStringLiteral("{}"),
                                                                        .baseRowVersion = baseRowVersion,
                                                                        .dependencyMutationId = dependency});
        });
    }

    std::optional<PendingMutation> row(const QString& id)
    {
        return library.read<std::optional<PendingMutation>>(
            [this, id](SqliteConnection& connection) { return outbox.getById(connection, id); });
    }

    std::vector<PendingMutation> allRows()
    {
        // No filter is given, so rows in every state are returned. Sorting by local_enqueue_seq
        // gives tests a fixed order to compare against.
        return library.read<std::vector<PendingMutation>>([](SqliteConnection& connection) {
            return TableOperations<PendingMutationsTable>(connection)
                .select({}, {}, QStringLiteral("local_enqueue_seq"));
        });
    }

    std::vector<QString> ids(const std::vector<PendingMutation>& rows)
    {
        // Keeps the order of the given rows, so a test can compare whole sequences of ids.
        std::vector<QString> result;
        for (const PendingMutation& mutation : rows) {
            result.push_back(mutation.clientMutationId);
        }
        return result;
    }

    std::optional<EntitySyncMeta> metadata(const QString& entityId, SyncEntityType type = SyncEntityType::dialog)
    {
        // The key values are positional, the type's name first and then the entity id; swapped,
        // they would look up a different key.
        return library.read<std::optional<EntitySyncMeta>>([=](SqliteConnection& connection) {
            return TableOperations<EntitySyncMetasTable>(connection).selectByKey({enumName(type), entityId});
        });
    }

    // Puts a row into a state the outbox reaches only through a push (claimed, retried...).
    void setColumns(const QString& id, const PendingMutationsCompanion& values)
    {
        // Bypasses the outbox repository, so the values are written as given, and only to the row
        // whose client_mutation_id equals id.
        library.write<void>([=](WriteContext& context) {
            TableOperations<PendingMutationsTable>(context.connection())
                .update(values, QStringLiteral("client_mutation_id = ?"), {id});
            // The update is made directly on the table, so the change is noted in the write
            // context here, under the table's name.
            context.noteChange(QStringLiteral("pending_mutations"), TableChangeKind::update);
        });
    }

    TestLibraryDatabase library;
    // Uses the library's database and clock, so the library has to be declared first.
    PendingMutationRepository outbox{library.database(), library.clock()};
};

} // namespace quillory::testing
