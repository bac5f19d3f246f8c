/*
 * Maps each supported snapshot type onto one table: the fields are read into a companion object,
 * the row is upserted under the server's id, and the search index and conversation summaries are
 * then refreshed through the same write context. That order matters, because the refreshing calls
 * receive only an id and so depend on the row already being stored. The methods are static and
 * share no state beyond the context passed in. What write returns tells the caller which owners
 * the change touched.
 */
#include "application/services/sync/canonical_snapshot_writer.h"

#include "application/services/conversation_upkeep/conversation_summary_upkeep.h"
#include "core/quillory_error.h"
#include "core/utils/text_normalizer.h"
#include "domain/records/conversations_table.h"
#include "domain/records/dialogs_table.h"
#include "domain/records/projects_table.h"
#include "domain/records/snippets_table.h"
#include "infrastructure/database/row_owner.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/network/sync/sync_snapshot_fields.h"
#include "infrastructure/repositories/dialog_repository.h"
#include "infrastructure/repositories/search_repository.h"

namespace quillory {
namespace {

const QString kUntitledConversation = QStringLiteral("Untitled conversation");

// Inserts the row, or overwrites the columns present in `values` of the row with its id.
template <typename Table> void upsertRow(WriteContext& context, const typename Table::Companion& values)
{
    // The upsert does not report whether the row was new, so an overwrite is noted under the same
    // change kind as an insert.
    TableOperations<Table>(context.connection()).upsert(values);
    context.noteChange(Table::spec().sqlName(), TableChangeKind::insert);
}

} // namespace

std::optional<QSet<QString>> CanonicalSnapshotWriter::write(WriteContext& context, SyncEntityType entityType,
                                                            const QString& entityId,
                                                            const nlohmann::ordered_json& snapshot)
{
    // Each branch finishes its upsert and follow-up work before the owners are answered, so an
    // exception leaves the caller without an owner set.
    switch (entityType) {
    case SyncEntityType::project:
        writeProject(context, entityId, snapshot);
        return QSet<QString>{RowOwner::project(entityId)};
    case SyncEntityType::conversation:
        writeConversation(context, entityId, snapshot);
        return QSet<QString>{RowOwner::conversation(entityId)};
    case SyncEntityType::dialog:
        return writeDialog(context, entityId, snapshot);
    case SyncEntityType::snippet:
        writeSnippet(context, entityId, snapshot);
        // An empty optional rather than an empty set: the pull applier names owners only when it
        // receives a value.
        return std::nullopt;
    default:
        throw ArgumentError(QStringLiteral("Snapshots of %1 are not written locally.").arg(enumName(entityType)));
    }
}

QString CanonicalSnapshotWriter::derivedTitle(const std::optional<QString>& title)
{
    // Trimming serves only the emptiness test, and the title itself is returned untouched. " Plan
    // " stays " Plan ", while a missing title and "   " both give the fallback.
    if (title && !TextNormalizer::trim(*title).isEmpty()) {
        return *title;
    }
    return kUntitledConversation;
}

void CanonicalSnapshotWriter::writeProject(WriteContext& context, const QString& id,
                                           const nlohmann::ordered_json& snapshot)
{
    const SyncSnapshotFields fields(snapshot);
    ProjectsCompanion values;
    values.id = id;
    values.name = fields.requiredString("name");
    // Computed here from the name just read instead of being taken from the snapshot, so the two
    // columns cannot drift apart when the server renames a project.
    values.normalizedName = TextNormalizer::normalizeTagName(values.name.value());
    values.createdAt = fields.requiredTimestamp("createdAt");
    values.updatedAt = fields.requiredTimestamp("updatedAt");
    upsertRow<ProjectsTable>(context, values);
}

void CanonicalSnapshotWriter::writeConversation(WriteContext& context, const QString& id,
                                                const nlohmann::ordered_json& snapshot)
{
    const SyncSnapshotFields fields(snapshot);
    ConversationsCompanion values;
    values.id = id;
    const std::optional<QString> title = fields.nullableString("title");
    values.title = title;
    values.projectId = fields.projectId();
    values.taskNotes = fields.nullableString("taskNotes");
    values.status = fields.requiredString("status");
    // Derived from the same title that goes into the title column, so a blank title still leaves a
    // readable one beside it.
    values.derivedTitle = derivedTitle(title);
    values.pinned = fields.requiredBoolean("pinned");
    values.priority = fields.requiredInteger("priority");
    values.createdAt = fields.requiredTimestamp("createdAt");
    const qint64 updatedAt = fields.requiredTimestamp("updatedAt");
    values.updatedAt = updatedAt;
    // A conversation without recorded activity counts as active when it was last updated:
    // updatedAt 5000 with a null lastActivityAt stores 5000 in both columns.
    values.lastActivityAt = fields.nullableTimestamp("lastActivityAt").value_or(updatedAt);
    values.completedAt = fields.nullableTimestamp("completedAt");
    values.conflictGroupId = fields.nullableString("conflictGroupId");
    values.conflictOriginConversationId = fields.nullableString("conflictOriginConversationId");
    values.conflictSourceDeviceId = fields.nullableString("conflictSourceDeviceId");
    values.conflictSourceDeviceName = fields.nullableString("conflictSourceDeviceName");
    values.conflictCreatedAt = fields.nullableTimestamp("conflictCreatedAt");
    values.conflictReason = fields.nullableString("conflictReason");
    upsertRow<ConversationsTable>(context, values);
    // Must follow the upsert, since the refresh gets nothing but the id and has to find the new
    // row.
    ConversationSummaryUpkeep::refreshForConversation(context, id);
}

QSet<QString> CanonicalSnapshotWriter::writeDialog(WriteContext& context, const QString& id,
                                                   const nlohmann::ordered_json& snapshot)
{
    // Read before the upsert, which overwrites conversationId. The old row is needed twice below:
    // to tell a new dialog from a known one, and to detect a move between conversations.
    const std::optional<Dialog> local = DialogRepository::getById(context.connection(), id);
    const SyncSnapshotFields fields(snapshot);
    DialogsCompanion values;
    values.id = id;
    const QString conversationId = fields.requiredString("conversationId");
    values.conversationId = conversationId;
    const QString draftText = fields.requiredString("draftText");
    values.draftText = draftText;
    values.status = fields.requiredString("status");
    // Leaving the column out of the values keeps what the local row holds. With 4 stored here and
    // 7 in the snapshot, the row stays at 4; a new row would take 7, or 0 when the snapshot has
    // none.
    if (!local) {
        values.currentVersionNumber = fields.nullableInteger("currentVersionNumber").value_or(0);
    }
    // Only a null search body falls back to the draft; an empty string is a value and is kept.
    values.plainTextSearchBody = fields.nullableString("plainTextSearchBody").value_or(draftText);
    values.sortOrder = fields.requiredInteger("sortOrder");
    values.createdAt = fields.requiredTimestamp("createdAt");
    values.updatedAt = fields.requiredTimestamp("updatedAt");
    values.completedAt = fields.nullableTimestamp("completedAt");
    values.reopenedAt = fields.nullableTimestamp("reopenedAt");
    upsertRow<DialogsTable>(context, values);

    // Works by id from the stored row, so it comes after the upsert.
    SearchRepository::syncDialogIndex(context, id);
    QSet<QString> owners = {RowOwner::conversation(conversationId)};
    // A prompt that moved leaves its former task's summary behind: both are recomputed.
    if (local && local->conversationId != conversationId) {
        // Runs once the row points at its new conversation, so the former one is summarised
        // without it. A move from A to B answers the owners of both A and B; without a move there
        // is one owner.
        ConversationSummaryUpkeep::refreshForConversation(context, local->conversationId);
        owners.insert(RowOwner::conversation(local->conversationId));
    }
    ConversationSummaryUpkeep::refreshForConversation(context, conversationId);
    return owners;
}

void CanonicalSnapshotWriter::writeSnippet(WriteContext& context, const QString& id,
                                           const nlohmann::ordered_json& snapshot)
{
    const SyncSnapshotFields fields(snapshot);
    SnippetsCompanion values;
    values.id = id;
    // Read first because it decides whether includeOrder counts at all.
    const bool included = fields.requiredBoolean("includeInNewPrompts");
    values.includeInNewPrompts = included;
    values.title = fields.requiredString("title");
    values.content = fields.requiredString("content");
    // An order has meaning only for an included snippet: includeOrder 3 is passed on when included
    // is true and ignored when it is false.
    values.includeOrder = included ? fields.nullableInteger("includeOrder") : std::nullopt;
    values.createdAt = fields.requiredTimestamp("createdAt");
    values.updatedAt = fields.requiredTimestamp("updatedAt");
    upsertRow<SnippetsTable>(context, values);
    SearchRepository::syncSnippetIndex(context, id);
}

} // namespace quillory
