/*
 * Lays out the outbox table, whose rows carry a local change together with its order, its retry
 * state and its last error. The key client_mutation_id keeps one change from being stored twice,
 * and the UNIQUE local_enqueue_seq leaves no ties in the push order. base_row_version accepts NULL
 * because requiresBaseRowVersion is false for some operations, such as create; an update,
 * deleteEntity or setDirectConversationStatus cannot be pushed until it is filled.
 */
#pragma once

#include "domain/records/local_sync_types.h"
#include "domain/schema/table_definition.h"

namespace quillory {

// The outbox: one row per local change of a synced entity that the server has not yet accepted,
// pushed in local_enqueue_seq order.
#define QUILLORY_PENDING_MUTATIONS_COLUMNS(X)                                                                          \
    X(clientMutationId, QString, "client_mutation_id", ColumnOptions())                                                \
    X(accountId, std::optional<QString>, "account_id", ColumnOptions())                                                \
    X(deviceId, std::optional<QString>, "device_id", ColumnOptions())                                                  \
    X(entityType, SyncEntityType, "entity_type", ColumnOptions())                                                      \
    X(entityId, QString, "entity_id", ColumnOptions())                                                                 \
    X(operation, PendingMutationOperation, "operation", ColumnOptions())                                               \
    X(changedFieldsJson, QString, "changed_fields_json", ColumnOptions())                                              \
    X(baseRowVersion, std::optional<qint64>, "base_row_version", ColumnOptions())                                      \
    X(localEnqueueSeq, qint64, "local_enqueue_seq", ColumnOptions().extra("UNIQUE"))                                   \
    X(status, PendingMutationStatus, "status", ColumnOptions().defaultText("queued"))                                  \
    X(attemptCount, qint64, "attempt_count", ColumnOptions().defaultInteger(0))                                        \
    X(retryAfterAt, std::optional<qint64>, "retry_after_at", ColumnOptions())                                          \
    X(dependencyMutationId, std::optional<QString>, "dependency_mutation_id", ColumnOptions())                         \
    X(createdAt, qint64, "created_at", ColumnOptions())                                                                \
    X(updatedAt, qint64, "updated_at", ColumnOptions())                                                                \
    X(lastErrorCode, std::optional<QString>, "last_error_code", ColumnOptions())                                       \
    X(lastErrorMessage, std::optional<QString>, "last_error_message", ColumnOptions())

// An insert may leave out status and attempt_count, which then start as 'queued' and 0. The
// default status is plain text that the compiler does not check against PendingMutationStatus. The
// sequence column comes out as "local_enqueue_seq" INTEGER NOT NULL UNIQUE, so the writer has to
// supply a fresh number for each row.
QUILLORY_DEFINE_TABLE(PendingMutation, PendingMutationsCompanion, PendingMutationsTable, "pending_mutations",
                      QUILLORY_PENDING_MUTATIONS_COLUMNS, (QStringList{"client_mutation_id"}), (QList<QStringList>{}))

} // namespace quillory
