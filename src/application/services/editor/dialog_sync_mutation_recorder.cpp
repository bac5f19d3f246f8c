/*
 * Decides from a dialog's stored row and its outbox entries whether a create, an update or nothing
 * is recorded. Both public record methods first read the pending state through the caller's
 * connection, then ask whether sync knows the dialog. Unknown dialogs go to recordCreate, which
 * also looks up the conversation create it has to wait for. Everything is read afresh on each
 * call, so earlier mutations of the same transaction can count.
 */
#include "application/services/editor/dialog_sync_mutation_recorder.h"

#include "infrastructure/database/write_context.h"

#include <nlohmann/json.hpp>

namespace quillory {

namespace {

using Json = nlohmann::ordered_json;

Json text(const QString& value)
{
    return value.toStdString();
}

// An unset time is written as an explicit JSON null, so the key is present in the mutation either
// way.
Json optionalTime(const std::optional<qint64>& value)
{
    return value ? Json(*value) : Json(nullptr);
}

bool isStillPending(PendingMutationStatus status)
{
    return status == PendingMutationStatus::queued || status == PendingMutationStatus::blocked ||
           status == PendingMutationStatus::processing || status == PendingMutationStatus::retryScheduled;
}

} // namespace

DialogSyncMutationRecorder::DialogSyncMutationRecorder(AppDatabase& database, IdGenerator& ids, const Clock& clock)
    : recorder_(database, ids, clock)
    , outbox_(database, clock)
    , metadata_(database, clock)
{
}

std::optional<QString> DialogSyncMutationRecorder::recordIfNeeded(WriteContext& context, const Dialog& row,
                                                                  bool includeDraftText, bool includeStatus) const
{
    SqliteConnection& connection = context.connection();
    const PendingDialogMutationState pending = pendingState(connection, row.id);
    // A waiting delete ends the dialog for sync, so neither an update nor a create is put behind
    // it.
    if (pending.hasPendingDelete) {
        return std::nullopt;
    }
    if (isKnownToSync(connection, row.id, pending)) {
        Json fields = Json::object();
        // A value is left out only when the pending state holds the same one. With "ab" pending
        // and "abc" in the row, the text is recorded; with "abc" pending it is not.
        if (includeDraftText && !(pending.hasDraftText && pending.draftText == row.draftText)) {
            fields["draftText"] = text(row.draftText);
        }
        if (includeStatus && !(pending.hasStatus && pending.status == row.status)) {
            fields["status"] = text(row.status);
        }
        // Checked before the times are added: a row whose only news is a later updatedAt records
        // nothing.
        if (fields.empty()) {
            return std::nullopt;
        }
        fields["updatedAt"] = row.updatedAt;
        fields["completedAt"] = optionalTime(row.completedAt);
        fields["reopenedAt"] = optionalTime(row.reopenedAt);
        return recorder_.recordMutation(context, fields, row.id, SyncEntityType::dialog,
                                        PendingMutationOperation::update);
    }

    // A create takes the whole row, so the two include flags have no effect here.
    return recordCreate(context, row);
}

std::optional<QString> DialogSyncMutationRecorder::recordCreateIfUnknown(WriteContext& context, const Dialog& row) const
{
    SqliteConnection& connection = context.connection();
    const PendingDialogMutationState pending = pendingState(connection, row.id);
    // Unlike recordIfNeeded, a dialog that sync already knows is left alone here, even if its text
    // differs from what is pending.
    if (pending.hasPendingDelete || isKnownToSync(connection, row.id, pending)) {
        return std::nullopt;
    }
    return recordCreate(context, row);
}

// A saved version says nothing about sync: a prompt stored by a tag or an attachment can have
// versions long before its create is recorded.
bool DialogSyncMutationRecorder::isKnownToSync(SqliteConnection& connection, const QString& dialogId,
                                               const PendingDialogMutationState& pending) const
{
    // A waiting create is enough to count as known: the next change then becomes an update instead
    // of a second create for the same id.
    if (pending.hasPendingCreate) {
        return true;
    }
    const std::optional<EntitySyncMeta> meta = metadata_.getByEntity(connection, SyncEntityType::dialog, dialogId);
    return meta && meta->lastKnownServerRowVersion;
}

std::optional<QString> DialogSyncMutationRecorder::recordCreate(WriteContext& context, const Dialog& row) const
{
    SqliteConnection& connection = context.connection();
    Json fields = Json::object();
    fields["conversationId"] = text(row.conversationId);
    fields["status"] = text(row.status);
    fields["draftText"] = text(row.draftText);
    fields["sortOrder"] = row.sortOrder;
    fields["createdAt"] = row.createdAt;
    fields["updatedAt"] = row.updatedAt;
    fields["completedAt"] = optionalTime(row.completedAt);
    fields["reopenedAt"] = optionalTime(row.reopenedAt);
    // The last argument ties this create to the conversation's own unfinished create, since the
    // row refers to that conversation by id.
    return recorder_.recordMutation(context, fields, row.id, SyncEntityType::dialog, PendingMutationOperation::create,
                                    pendingConversationCreateDependency(connection, row.conversationId));
}

PendingDialogMutationState DialogSyncMutationRecorder::pendingState(SqliteConnection& connection,
                                                                    const QString& dialogId) const
{
    return PendingDialogMutationState::fromMutations(
        outbox_.listForEntity(connection, SyncEntityType::dialog, dialogId));
}

Value<QString> DialogSyncMutationRecorder::pendingConversationCreateDependency(SqliteConnection& connection,
                                                                               const QString& conversationId) const
{
    const std::optional<EntitySyncMeta> meta =
        metadata_.getByEntity(connection, SyncEntityType::conversation, conversationId);
    // A row version from the server means the conversation exists there, so there is nothing to
    // wait for and the outbox is not searched.
    if (meta && meta->lastKnownServerRowVersion) {
        return {};
    }
    if (std::optional<QString> create =
            unfinishedCreateMutationId(connection, SyncEntityType::conversation, conversationId)) {
        return *create;
    }
    return {};
}

std::optional<QString> DialogSyncMutationRecorder::unfinishedCreateMutationId(SqliteConnection& connection,
                                                                              SyncEntityType entityType,
                                                                              const QString& entityId) const
{
    const std::vector<PendingMutation> mutations = outbox_.listForEntity(connection, entityType, entityId);
    // Walked from the back so that the entry listed last wins. If the list holds a finished
    // create, an update and then a queued create, the queued one is answered; creates in a status
    // outside isStillPending are passed over.
    for (auto it = mutations.rbegin(); it != mutations.rend(); ++it) {
        if (it->operation == PendingMutationOperation::create && isStillPending(it->status)) {
            return it->clientMutationId;
        }
    }
    return std::nullopt;
}

} // namespace quillory
