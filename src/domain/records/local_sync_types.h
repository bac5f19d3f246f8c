/*
 * Fixes the kinds and states of the sync and attachment bookkeeping as enums and gives each one
 * its names through StoredEnumTraits. ColumnCodec writes a value by its name and reads it back
 * from that name, so the text identifies the value in the database, not its number. Changing a
 * name therefore leaves existing rows with text that no longer matches.
 */
#pragma once

#include "domain/schema/stored_enum.h"

namespace quillory {

// The kinds and states that the sync and attachment bookkeeping tables store by name. Stored
// names are the enumerator names below, spelled exactly; the sync protocol sends the same names.

enum class SyncEntityType { project, conversation, dialog, dialogVersion, tag, dialogTagLink, snippet, attachment };

// Has no state for an accepted change, unlike AttachmentTransferJobStatus with its completed,
// because the outbox holds only what the server has not accepted yet.
enum class PendingMutationStatus { queued, blocked, processing, retryScheduled, failed };

// A new operation also needs a case in requiresBaseRowVersion, which otherwise falls through to
// false for it. The name deleteEntity avoids the C++ keyword delete.
enum class PendingMutationOperation {
    create,
    update,
    deleteEntity,
    upsert,
    addLink,
    removeLink,
    createDialogVersion,
    setDirectConversationStatus,
};

// The text "notStarted" is also the SQL default of bootstrap_state in the sync_state table, so the
// two must change together.
enum class SyncBootstrapState { notStarted, initialSyncPending, initialSyncInProgress, ready, failed };

enum class ConflictKind { staleWrite, deleteConflict, uniquenessConflict, remoteDeleted, unknown };

enum class ConflictForkJobStatus { pending, completed };

enum class AttachmentAvailabilityState { available, missing, evicted };

enum class AttachmentTransferDirection { upload, download };

enum class AttachmentTransferJobStatus { queued, inProgress, retryScheduled, failed, completed };

// Whether a queued operation can only be pushed with the server's row version of its entity as
// its base row version (updates, deletes and direct status changes act on a known version).
bool requiresBaseRowVersion(PendingMutationOperation operation);

// As in the other specializations below, the names follow the order of the enumerators. When an
// enumerator is added, the array size must grow with it: too many names do not compile, but too
// few leave empty names at the end without an error.
template <> struct StoredEnumTraits<SyncEntityType> {
    static constexpr std::string_view typeName = "SyncEntityType";
    static constexpr std::array<std::string_view, 8> names = {"project", "conversation",  "dialog",  "dialogVersion",
                                                              "tag",     "dialogTagLink", "snippet", "attachment"};
};

// The name "queued" is repeated as the SQL default of the status column in pending_mutations.
template <> struct StoredEnumTraits<PendingMutationStatus> {
    static constexpr std::string_view typeName = "PendingMutationStatus";
    static constexpr std::array<std::string_view, 5> names = {"queued", "blocked", "processing", "retryScheduled",
                                                              "failed"};
};

template <> struct StoredEnumTraits<PendingMutationOperation> {
    static constexpr std::string_view typeName = "PendingMutationOperation";
    static constexpr std::array<std::string_view, 8> names = {
        "create",  "update",     "deleteEntity",        "upsert",
        "addLink", "removeLink", "createDialogVersion", "setDirectConversationStatus"};
};

template <> struct StoredEnumTraits<SyncBootstrapState> {
    static constexpr std::string_view typeName = "SyncBootstrapState";
    static constexpr std::array<std::string_view, 5> names = {"notStarted", "initialSyncPending",
                                                              "initialSyncInProgress", "ready", "failed"};
};

template <> struct StoredEnumTraits<ConflictKind> {
    static constexpr std::string_view typeName = "ConflictKind";
    static constexpr std::array<std::string_view, 5> names = {"staleWrite", "deleteConflict", "uniquenessConflict",
                                                              "remoteDeleted", "unknown"};
};

template <> struct StoredEnumTraits<ConflictForkJobStatus> {
    static constexpr std::string_view typeName = "ConflictForkJobStatus";
    static constexpr std::array<std::string_view, 2> names = {"pending", "completed"};
};

template <> struct StoredEnumTraits<AttachmentAvailabilityState> {
    static constexpr std::string_view typeName = "AttachmentAvailabilityState";
    static constexpr std::array<std::string_view, 3> names = {"available", "missing", "evicted"};
};

template <> struct StoredEnumTraits<AttachmentTransferDirection> {
    static constexpr std::string_view typeName = "AttachmentTransferDirection";
    static constexpr std::array<std::string_view, 2> names = {"upload", "download"};
};

template <> struct StoredEnumTraits<AttachmentTransferJobStatus> {
    static constexpr std::string_view typeName = "AttachmentTransferJobStatus";
    static constexpr std::array<std::string_view, 5> names = {"queued", "inProgress", "retryScheduled", "failed",
                                                              "completed"};
};

} // namespace quillory
