/*
 * Creates, edits and reads rows of the conversations table and queues the matching sync mutations.
 * An edit updates the row by key, notes the change on the WriteContext and then hands the changed
 * fields to the recorder, so all three belong to one transaction. The overloads that return a task
 * copy their arguments into a lambda and run the WriteContext or connection form as a database
 * job. Title, notes, archive and priority edits share updateOwnField, and both pin operations
 * share writePackPinState. Watches give the database the tables to follow, a query to repeat and
 * the callbacks; the list queries come from ConversationListQueries.
 */
#include "infrastructure/repositories/conversation_repository.h"

#include "core/conversation_priority.h"
#include "core/utils/text_normalizer.h"
#include "domain/ordering/conversation_packs.h"
#include "infrastructure/database/app_schema.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/sqlite/record_collector.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/sqlite/table_row_columns.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/conversation_list_queries.h"
#include "infrastructure/repositories/search_repository.h"
#include "infrastructure/repositories/sql_text.h"

namespace quillory {
namespace {

using Json = nlohmann::ordered_json;

// The name given to noteChange after a row write and to the watch in watchById. Taking both from
// the table spec keeps the noted name and the followed name the same.
const QString& conversationsTable()
{
    return ConversationsTable::spec().sqlName();
}

// The title a new task stores as its derived title and sends as its synced title.
const QString kNewConversationTitle = QStringLiteral("Untitled conversation");
// Goes into both the new row and its create mutation, so the two start with the same status.
const QString kOpenStatus = QStringLiteral("OPEN");

// Turns user text into a nullable column value: text that is blank after trimming becomes nullopt,
// so clearing a title or the notes stores NULL and not an empty string.
std::optional<QString> trimmedOrNull(const QString& text)
{
    const QString trimmed = TextNormalizer::trim(text);
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return trimmed;
}

// The JSON library takes std::string, not QString; toStdString gives the UTF-8 that JSON text
// needs.
Json jsonText(const QString& text)
{
    return text.toStdString();
}

// The default project exists only on this device; the server knows a task outside any project
// by a null project.
Json syncedProjectId(const QString& projectId)
{
    // A default-constructed Json is null, so a move to the default project sends "projectId":
    // null, while a move to another project sends its id.
    return projectId == AppSchema::defaultProjectId ? Json() : jsonText(projectId);
}

} // namespace

// The database, id generator and clock are held by reference, here and as arguments to the
// recorder, so they must outlive the repository.
ConversationRepository::ConversationRepository(AppDatabase& database, IdGenerator& ids, const Clock& clock)
    : database_(database)
    , ids_(ids)
    , clock_(clock)
    , recorder_(database, ids, clock)
{
}

// Queues an update mutation carrying just the given fields. The mutation id the recorder returns
// is dropped here; recordActivity calls the recorder itself because its callers need that id.
void ConversationRepository::recordUpdate(WriteContext& context, const QString& conversationId, const Json& fields,
                                          const MutationDependency& dependency)
{
    recorder_.recordMutation(context, fields, conversationId, SyncEntityType::conversation,
                             PendingMutationOperation::update, dependency);
}

ConversationRepository::NewConversation ConversationRepository::prepareNewConversation(qint64 priority,
                                                                                       const QString& projectId)
{
    NewConversation conversation;
    conversation.id = ids_.newId();
    conversation.projectId = projectId;
    // Creation replaces an out-of-range priority so that the task is still made, whereas
    // setPriority refuses such a value and leaves the task alone.
    conversation.priority = ConversationPriority::normalize(priority);
    // One clock reading fills the created, updated and activity times of both the row and the
    // mutation, so a new task starts with all of them equal.
    conversation.now = clock_.nowMs();
    return conversation;
}

// Writes the row and its create mutation from the same prepared values. A field that is added to
// one of the two lists usually belongs in the other as well, or the local row and the synced task
// start out different.
void ConversationRepository::insertConversation(WriteContext& context, const NewConversation& conversation,
                                                const MutationDependency& dependency)
{
    ConversationsCompanion row;
    row.id = conversation.id;
    row.projectId = conversation.projectId;
    // The row's own title is explicitly NULL until a rename supplies one; the placeholder sits in
    // the derived title. The mutation below sends the placeholder as the title instead.
    row.title = Value<QString>::null();
    row.derivedTitle = kNewConversationTitle;
    row.status = kOpenStatus;
    row.priority = conversation.priority;
    row.previewText = QString();
    row.dialogCount = 0;
    row.openDialogCount = 0;
    row.createdAt = conversation.now;
    row.updatedAt = conversation.now;
    row.lastActivityAt = conversation.now;
    TableOperations<ConversationsTable>(context.connection()).insert(row);
    // Row writes here are followed by a noted change; the change streams promise a new result
    // after committed writes to the tables they follow.
    context.noteChange(conversationsTable(), TableChangeKind::insert);

    // Unlike a move, a create sends the default project's id as it is.
    Json fields = Json::object();
    fields["projectId"] = jsonText(conversation.projectId);
    fields["title"] = jsonText(kNewConversationTitle);
    // The notes and the completion time are sent as explicit JSON nulls, so their keys are present
    // in the create mutation.
    fields["taskNotes"] = nullptr;
    fields["status"] = jsonText(kOpenStatus);
    fields["pinned"] = false;
    fields["priority"] = conversation.priority;
    fields["createdAt"] = conversation.now;
    fields["updatedAt"] = conversation.now;
    fields["lastActivityAt"] = conversation.now;
    fields["completedAt"] = nullptr;
    recorder_.recordMutation(context, fields, conversation.id, SyncEntityType::conversation,
                             PendingMutationOperation::create, dependency);
}

QString ConversationRepository::createConversation(WriteContext& context, qint64 priority, const QString& projectId,
                                                   const MutationDependency& dependency)
{
    // Inside a caller's transaction the id and time are taken on the spot, and the id is returned
    // at once, so the caller can write rows that refer to the new task in the same transaction.
    const NewConversation conversation = prepareNewConversation(priority, projectId);
    insertConversation(context, conversation, dependency);
    return conversation.id;
}

QCoro::Task<QString> ConversationRepository::createConversation(qint64 priority, const QString& projectId,
                                                                const MutationDependency& dependency)
{
    // The id (which a snapshot applier's repository refuses to make) and the time are fixed before
    // the transaction starts.
    const NewConversation conversation = prepareNewConversation(priority, projectId);
    // The prepared task and the dependency are captured by value, since the caller's references
    // need not last until the job runs.
    return database_.write<QString>([this, conversation, dependency](WriteContext& context) {
        insertConversation(context, conversation, dependency);
        return conversation.id;
    });
}

// Shared path for edits of a single column. The member pointer, the companion slot and the JSON
// key must all name the same field; the compiler checks that the first two have matching types,
// but not that they or the key belong together. False means either that the task is missing or
// that the value was already stored, so callers can use the answer to skip work that depends on a
// real change.
template <class Field>
bool ConversationRepository::updateOwnField(WriteContext& context, const QString& conversationId,
                                            Field Conversation::*column,
                                            Value<ColumnBaseType<Field>> ConversationsCompanion::*slot,
                                            const Field& newValue, const char* field)
{
    // Read before the update, because the old value is needed afterwards to tell whether anything
    // changed.
    const std::optional<Conversation> current = getById(context.connection(), conversationId);
    if (!current) {
        return false;
    }
    // The same time goes into the row and the mutation, so both carry an identical updatedAt.
    const qint64 now = clock_.nowMs();
    ConversationsCompanion values;
    values.*slot = newValue;
    values.updatedAt = now;
    TableOperations<ConversationsTable>(context.connection()).updateByKey({conversationId}, values);
    context.noteChange(conversationsTable(), TableChangeKind::update);
    // Compares with the row as it was before the update. Renaming "Plan" to "Plan" therefore gets
    // this far with updated_at already moved, then returns false without queuing a mutation.
    if ((*current).*column == newValue) {
        return false;
    }
    Json fields = Json::object();
    fields[field] = fieldJson(newValue);
    fields["updatedAt"] = now;
    recordUpdate(context, conversationId, fields);
    return true;
}

void ConversationRepository::renameConversation(WriteContext& context, const QString& conversationId,
                                                const QString& title)
{
    // The prompts' index rows carry the task title, so a search must find the new one at once.
    if (updateOwnField(context, conversationId, &Conversation::title, &ConversationsCompanion::title,
                       trimmedOrNull(title), "title")) {
        // The index sync gets only the task id, so it has to come after the row update, when the
        // new title is already in the table. An unchanged title skips it.
        SearchRepository::syncConversationDialogsIndex(context, conversationId);
    }
}

QCoro::Task<> ConversationRepository::renameConversation(const QString& conversationId, const QString& title)
{
    return database_.write<void>(
        [this, conversationId, title](WriteContext& context) { renameConversation(context, conversationId, title); });
}

void ConversationRepository::setTaskNotes(WriteContext& context, const QString& conversationId, const QString& notes)
{
    // The answer is ignored: unlike a title or archive change, a change of notes is not followed
    // by an index sync.
    updateOwnField(context, conversationId, &Conversation::taskNotes, &ConversationsCompanion::taskNotes,
                   trimmedOrNull(notes), "taskNotes");
}

QCoro::Task<> ConversationRepository::setTaskNotes(const QString& conversationId, const QString& notes)
{
    return database_.write<void>(
        [this, conversationId, notes](WriteContext& context) { setTaskNotes(context, conversationId, notes); });
}

void ConversationRepository::setArchived(WriteContext& context, const QString& conversationId, bool archived)
{
    const std::optional<Conversation> current = getById(context.connection(), conversationId);
    // Stops when the task is already in the wanted state. Without this, archiving a task archived
    // at 1000 again at 2000 would replace its archive time and queue another mutation. It also
    // means that a repeated call leaves updated_at as it was, which updateOwnField alone would not
    // do.
    if (!current || current->archivedAt.has_value() == archived) {
        return;
    }
    // Bringing a task back writes NULL. When archiving, updateOwnField reads the clock again for
    // updated_at, so the two times can differ slightly.
    const std::optional<qint64> archivedAt = archived ? std::optional<qint64>(clock_.nowMs()) : std::nullopt;
    // An archived task's prompts are hidden, so the search must stop (or start again) finding them at once.
    if (updateOwnField(context, conversationId, &Conversation::archivedAt, &ConversationsCompanion::archivedAt,
                       archivedAt, "archivedAt")) {
        SearchRepository::syncConversationDialogsIndex(context, conversationId);
    }
}

QCoro::Task<> ConversationRepository::setArchived(const QString& conversationId, bool archived)
{
    return database_.write<void>(
        [this, conversationId, archived](WriteContext& context) { setArchived(context, conversationId, archived); });
}

void ConversationRepository::setPriority(WriteContext& context, const QString& conversationId, qint64 priority)
{
    // Both bounds are accepted values: 1 and 5 pass, 0 and 6 return here. The check is repeated in
    // the async form, but callers that bring their own transaction reach just this one.
    if (priority < ConversationPriority::kMinimum || priority > ConversationPriority::kMaximum) {
        return;
    }
    updateOwnField(context, conversationId, &Conversation::priority, &ConversationsCompanion::priority, priority,
                   "priority");
}

QCoro::Task<> ConversationRepository::setPriority(const QString& conversationId, qint64 priority)
{
    // An out-of-range priority does not even open a transaction.
    if (priority < ConversationPriority::kMinimum || priority > ConversationPriority::kMaximum) {
        co_return;
    }
    // The lambda holds its own copy of the id, so the job does not depend on the caller's string
    // while this coroutine is suspended.
    auto write = database_.write<void>(
        [this, conversationId, priority](WriteContext& context) { setPriority(context, conversationId, priority); });
    co_await std::move(write);
}

// Does not go through updateOwnField, because a move to the same project must leave updated_at
// alone, the synced project id can differ from the stored one, and the mutation may have to wait
// for another.
void ConversationRepository::moveToProject(WriteContext& context, const QString& conversationId,
                                           const QString& projectId, const MutationDependency& dependency)
{
    const std::optional<Conversation> current = getById(context.connection(), conversationId);
    if (!current || current->projectId == projectId) {
        return;
    }
    const qint64 now = clock_.nowMs();
    ConversationsCompanion values;
    // The row keeps the real project id, the default project's included; only the mutation
    // translates it through syncedProjectId.
    values.projectId = projectId;
    values.updatedAt = now;
    TableOperations<ConversationsTable>(context.connection()).updateByKey({conversationId}, values);
    context.noteChange(conversationsTable(), TableChangeKind::update);

    Json fields = Json::object();
    fields["projectId"] = syncedProjectId(projectId);
    fields["updatedAt"] = now;
    recordUpdate(context, conversationId, fields, dependency);
}

QCoro::Task<> ConversationRepository::moveToProject(const QString& conversationId, const QString& projectId,
                                                    const MutationDependency& dependency)
{
    return database_.write<void>([this, conversationId, projectId, dependency](WriteContext& context) {
        moveToProject(context, conversationId, projectId, dependency);
    });
}

// Brings the whole pack to one pin state. A target of nullopt means toggle, and the new state is
// then worked out from the members. The given task serves to find the pack and may itself be left
// out of the members, for example when it is archived; the others are still changed.
void ConversationRepository::writePackPinState(WriteContext& context, const QString& conversationId,
                                               std::optional<bool> target)
{
    const std::optional<Conversation> current = getById(context.connection(), conversationId);
    if (!current) {
        return;
    }
    const std::vector<Conversation> members =
        pinnablePackMembers(context.connection(), ConversationPacks::packKey(*current));
    // One pinned member is enough to make a toggle unpin. With pins true, false, false the target
    // becomes false and just the first row is written; with false, false, false it becomes true
    // and all three are. An empty pack gives true, but the loop then has nothing to do.
    if (!target) {
        const bool anyPinned =
            std::any_of(members.begin(), members.end(), [](const Conversation& member) { return member.pinned; });
        target = !anyPinned;
    }
    // Read once, so that every member changed by this call gets the same update time.
    const qint64 now = clock_.nowMs();
    for (const Conversation& member : members) {
        // Members already in the target state keep their updated_at and queue no mutation, so
        // repeating setPinned with the same value writes nothing.
        if (member.pinned == *target) {
            continue;
        }
        ConversationsCompanion values;
        values.pinned = *target;
        values.updatedAt = now;
        TableOperations<ConversationsTable>(context.connection()).updateByKey({member.id}, values);
        context.noteChange(conversationsTable(), TableChangeKind::update);

        Json fields = Json::object();
        fields["pinned"] = *target;
        fields["updatedAt"] = now;
        // Sync works on single tasks, so each changed member gets its own mutation; there is none
        // for the pack as a whole.
        recordUpdate(context, member.id, fields);
    }
}

void ConversationRepository::togglePinnedForConversation(WriteContext& context, const QString& conversationId)
{
    writePackPinState(context, conversationId, std::nullopt);
}

QCoro::Task<> ConversationRepository::togglePinnedForConversation(const QString& conversationId)
{
    return database_.write<void>(
        [this, conversationId](WriteContext& context) { togglePinnedForConversation(context, conversationId); });
}

void ConversationRepository::setPinned(WriteContext& context, const QString& conversationId, bool pinned)
{
    // The bool becomes a filled optional, so false asks for unpinning and is not mistaken for the
    // empty value that means toggle.
    writePackPinState(context, conversationId, pinned);
}

QCoro::Task<> ConversationRepository::setPinned(const QString& conversationId, bool pinned)
{
    return database_.write<void>(
        [this, conversationId, pinned](WriteContext& context) { setPinned(context, conversationId, pinned); });
}

// Updates without reading the row first: the number of rows changed shows whether the task exists.
// The time comes from the caller and not from the clock, and is written to both columns even if it
// is earlier than the stored one.
void ConversationRepository::touchConversation(WriteContext& context, const QString& conversationId,
                                               bool recordMutation, qint64 activityAt)
{
    ConversationsCompanion values;
    values.updatedAt = activityAt;
    values.lastActivityAt = activityAt;
    const int changed = TableOperations<ConversationsTable>(context.connection()).updateByKey({conversationId}, values);
    // No row matched, so there is no change to note, and a mutation would refer to a task that
    // does not exist.
    if (changed == 0) {
        return;
    }
    context.noteChange(conversationsTable(), TableChangeKind::update);
    // A caller that passes false can queue the same activity later through
    // recordActivitySyncMutation, giving it the same time.
    if (recordMutation) {
        recordActivity(context, conversationId, activityAt);
    }
}

QCoro::Task<> ConversationRepository::touchConversation(const QString& conversationId, bool recordMutation,
                                                        qint64 activityAt)
{
    return database_.write<void>([this, conversationId, recordMutation, activityAt](WriteContext& context) {
        touchConversation(context, conversationId, recordMutation, activityAt);
    });
}

// Queues the mutation without touching the row or noting a change, so the activity time must be
// written separately, as touchConversation does.
std::optional<QString> ConversationRepository::recordActivitySyncMutation(WriteContext& context,
                                                                          const QString& conversationId,
                                                                          qint64 activityAt)
{
    static const QString exists = QStringLiteral("SELECT 1 FROM conversations WHERE id = ?");
    // The query yields a value only when the row exists, so an empty answer means there is no such
    // task.
    if (!context.connection().queryScalar(exists, {conversationId})) {
        return std::nullopt;
    }
    return recordActivity(context, conversationId, activityAt);
}

// Relies on its callers for the existence check: touchConversation has just updated the row, and
// recordActivitySyncMutation has just looked it up. The returned id lets a later mutation be made
// to wait for this one.
QString ConversationRepository::recordActivity(WriteContext& context, const QString& conversationId, qint64 activityAt)
{
    Json fields = Json::object();
    fields["updatedAt"] = activityAt;
    fields["lastActivityAt"] = activityAt;
    return recorder_.recordMutation(context, fields, conversationId, SyncEntityType::conversation,
                                    PendingMutationOperation::update);
}

QCoro::Task<std::optional<QString>> ConversationRepository::recordActivitySyncMutation(const QString& conversationId,
                                                                                       qint64 activityAt)
{
    return database_.write<std::optional<QString>>([this, conversationId, activityAt](WriteContext& context) {
        return recordActivitySyncMutation(context, conversationId, activityAt);
    });
}

std::vector<Conversation> ConversationRepository::pinnablePackMembers(SqliteConnection& connection,
                                                                      const QString& packKey)
{
    // The key matches a task either by its own id or by its conflict group. For key "a" this finds
    // task "a" and the copies whose conflict_group_id is "a". A delete can show up as a mark in
    // the sync metadata or as a queued mutation, so both are checked, and comparing entity_type
    // keeps an entry of another kind with the same id from hiding a task.
    static const QString sql = joinSqlLines({
        QStringLiteral("SELECT c.*"),
        QStringLiteral("FROM conversations c"),
        QStringLiteral("WHERE c.archived_at IS NULL"),
        QStringLiteral("AND (c.id = ? OR c.conflict_group_id = ?)"),
        QStringLiteral("AND NOT EXISTS ("),
        QStringLiteral("SELECT 1"),
        QStringLiteral("FROM entity_sync_meta m"),
        QStringLiteral("WHERE m.entity_type = ?"),
        QStringLiteral("AND m.entity_id = c.id"),
        QStringLiteral("AND m.pending_delete = 1"),
        QStringLiteral(")"),
        QStringLiteral("AND NOT EXISTS ("),
        QStringLiteral("SELECT 1"),
        QStringLiteral("FROM pending_mutations pm"),
        QStringLiteral("WHERE pm.entity_type = ?"),
        QStringLiteral("AND pm.entity_id = c.id"),
        QStringLiteral("AND pm.operation = ?"),
        QStringLiteral(")"),
    });
    const QString entityType = enumName(SyncEntityType::conversation);
    // The values are bound by position: the key for the id and for the group, the entity type for
    // each subquery, then the delete operation. Reordering the conditions means reordering this
    // list.
    return readRecords<TableRowColumns<Conversation>>(
        connection, sql, {packKey, packKey, entityType, entityType, enumName(PendingMutationOperation::deleteEntity)});
}

std::optional<Conversation> ConversationRepository::getById(SqliteConnection& connection, const QString& conversationId)
{
    return TableOperations<ConversationsTable>(connection).selectByKey({conversationId});
}

QCoro::Task<std::optional<Conversation>> ConversationRepository::getById(const QString& conversationId)
{
    return database_.read<std::optional<Conversation>>(
        [conversationId](SqliteConnection& connection) { return getById(connection, conversationId); });
}

ConversationRepository::Watch<std::optional<Conversation>>
ConversationRepository::watchById(const QString& conversationId,
                                  std::function<void(const std::optional<Conversation>&)> onResult,
                                  ErrorCallback onError)
{
    // getById reads just the conversations table, so that is the only one to follow. If the row
    // goes away, the query gives nullopt, which is how the receiver learns of it.
    return database_.watch<std::optional<Conversation>>(
        {conversationsTable()},
        [conversationId](SqliteConnection& connection) { return getById(connection, conversationId); },
        std::move(onResult), std::move(onError));
}

std::optional<Conversation> ConversationRepository::latestConversation(SqliteConnection& connection,
                                                                       const std::optional<QString>& projectId)
{
    return ConversationListQueries::latestConversation(connection, projectId);
}

QCoro::Task<std::optional<Conversation>>
ConversationRepository::latestConversation(const std::optional<QString>& projectId)
{
    return database_.read<std::optional<Conversation>>(
        [projectId](SqliteConnection& connection) { return latestConversation(connection, projectId); });
}

std::vector<QString> ConversationRepository::listConversationIdsForProject(SqliteConnection& connection,
                                                                           const QString& projectId)
{
    // Equal activity times are ordered by update time; if those are equal too, SQLite is free to
    // return the rows in either order.
    static const QString sql = joinSqlLines({
        QStringLiteral("SELECT id FROM conversations"),
        QStringLiteral("WHERE project_id = ?"),
        QStringLiteral("ORDER BY last_activity_at DESC, updated_at DESC"),
    });
    std::vector<QString> ids;
    connection.forEachRow(sql, {projectId}, [&ids](const SqliteStatement& statement) {
        // The id is the only selected column, so it is at index 0. It must hold text, because
        // std::get throws when the stored type is another one.
        ids.push_back(std::get<QString>(statement.column(0)));
    });
    return ids;
}

QCoro::Task<std::vector<QString>> ConversationRepository::listConversationIdsForProject(const QString& projectId)
{
    return database_.read<std::vector<QString>>(
        [projectId](SqliteConnection& connection) { return listConversationIdsForProject(connection, projectId); });
}

ConversationRepository::Watch<KeyedListDelivery<ConversationListOrderRecord>>
ConversationRepository::watchConversationListOrderChanges(
    const std::optional<QString>& projectId,
    std::function<void(const KeyedListDelivery<ConversationListOrderRecord>&)> onResult, ErrorCallback onError)
{
    using Records = std::vector<ConversationListOrderRecord>;
    // The first type is what the query reads, the second what the receiver gets; the second lambda
    // turns one into the other with the previous result at hand.
    return database_.watchChanges<Records, KeyedListDelivery<ConversationListOrderRecord>>(
        ConversationListQueries::listOrderTables(),
        [projectId](SqliteConnection& connection) {
            // The optional is copied into the lambda, so each run picks the same query as the
            // first.
            return projectId ? ConversationListQueries::listOrderRecordsInProject(connection, *projectId)
                             : ConversationListQueries::listOrderRecords(connection);
        },
        [](const std::shared_ptr<const Records>& previous, std::shared_ptr<const Records> records) {
            // There is no previous list on the first run, so it is reported as a whole new list.
            // The comparison has to be done before the records are moved into the delivery below,
            // since it still reads them.
            KeyedListChanges changes =
                previous ? KeyedListChanges::between(*previous, *records, &ConversationListOrderRecord::id)
                         : KeyedListChanges::wholeList();
            return KeyedListDelivery<ConversationListOrderRecord>{std::move(records), std::move(changes)};
        },
        std::move(onResult), std::move(onError));
}

ConversationRepository::Watch<std::vector<ProjectTaskCount>>
ConversationRepository::watchProjectTaskCounts(std::function<void(const std::vector<ProjectTaskCount>&)> onResult,
                                               ErrorCallback onError)
{
    // The counts cover the same tasks as the list order and so follow the same tables. If the
    // count query starts to read another table, this set no longer fits it.
    return database_.watch<std::vector<ProjectTaskCount>>(ConversationListQueries::listOrderTables(),
                                                          &ConversationListQueries::projectTaskCounts,
                                                          std::move(onResult), std::move(onError));
}

ConversationRepository::Watch<std::vector<ConversationSummary>> ConversationRepository::watchConversationSummaries(
    std::function<void(const std::vector<ConversationSummary>&)> onResult, ErrorCallback onError)
{
    // The last argument asks for repeats to be delivered; the other plain watches in this class
    // leave it at its default, which holds back equal results.
    return database_.watch<std::vector<ConversationSummary>>(ConversationListQueries::summaryTables(),
                                                             &ConversationListQueries::summaries, std::move(onResult),
                                                             std::move(onError), QueryWatchRepeats::delivered);
}

ConversationRepository::Watch<ConversationSummaryReading> ConversationRepository::watchConversationSummaryReadings(
    std::function<void(const ConversationSummaryReading&)> onResult, ErrorCallback onError)
{
    using Summaries = std::vector<ConversationSummary>;
    return database_.watchChanges<Summaries, ConversationSummaryReading>(
        ConversationListQueries::summaryTables(), &ConversationListQueries::summaries,
        [](const std::shared_ptr<const Summaries>& previous, std::shared_ptr<const Summaries> summaries) {
            // The shared pointer is moved, so the list itself is not copied. After this line the
            // parameter is empty, which is why the comparison below goes through
            // reading.summaries.
            ConversationSummaryReading reading{.summaries = std::move(summaries)};
            // The first reading has nothing to be compared with, so its changes keep their default
            // value.
            if (previous) {
                reading.changes = ConversationSummaryChanges::between(*previous, *reading.summaries);
            }
            return reading;
        },
        std::move(onResult), std::move(onError));
}

ConversationRepository::Watch<std::optional<ConversationSummary>> ConversationRepository::watchConversationSummaryById(
    const QString& conversationId, std::function<void(const std::optional<ConversationSummary>&)> onResult,
    ErrorCallback onError)
{
    // Follows the same tables as the full summary list, so a write to another task runs this query
    // too; holding back equal results keeps such runs from reaching the receiver.
    return database_.watch<std::optional<ConversationSummary>>(
        ConversationListQueries::summaryTables(),
        [conversationId](SqliteConnection& connection) {
            return ConversationListQueries::summaryById(connection, conversationId);
        },
        std::move(onResult), std::move(onError));
}

ConversationRepository::Watch<std::vector<ConversationSidebarScopeCard>>
ConversationRepository::watchConversationSidebarScopeCards(
    std::function<void(const std::vector<ConversationSidebarScopeCard>&)> onResult, ErrorCallback onError)
{
    // The query is a static function that needs nothing but the connection, so it is passed as it
    // is, without a lambda or captured state.
    return database_.watch<std::vector<ConversationSidebarScopeCard>>(ConversationListQueries::scopeCardTables(),
                                                                      &ConversationListQueries::scopeCards,
                                                                      std::move(onResult), std::move(onError));
}

} // namespace quillory
