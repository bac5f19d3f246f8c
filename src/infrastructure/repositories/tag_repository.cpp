/*
 * Stores tags and their links to prompts, and answers which tags are in use. Replacing a prompt's
 * links resolves each name to a tag through its normalized key, creating the tag when no row has
 * that key, but leaves tags that lost their last link in place; pruning is a separate step. Reads
 * build their SQL from lines and bind values in the order of the placeholders. The task-returning
 * forms run the synchronous ones as database jobs, and the watch reruns the active-tag query when
 * a table it reads is announced as changed.
 */
#include "infrastructure/repositories/tag_repository.h"

#include "core/id_generator.h"
#include "core/utils/clock.h"
#include "core/utils/text_normalizer.h"
#include "domain/records/dialog_tags_table.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/sqlite/record_collector.h"
#include "infrastructure/database/sqlite/table_row_columns.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/sql_text.h"
#include "infrastructure/repositories/visible_dialog_filter.h"

namespace quillory {
namespace {

// Used both to announce changes and to name the tables of the watch, so the two sides cannot drift
// apart.
const QString kTagsTable = QStringLiteral("tags");
const QString kDialogTagsTable = QStringLiteral("dialog_tags");

// Trimmed, without blanks and repeats, in first-seen order.
QStringList distinctTrimmedIds(const QStringList& ids)
{
    QStringList result;
    // The set answers the repeat test, the list keeps the order: " a ", "a", "", "b" becomes "a",
    // "b".
    QSet<QString> seen;
    for (const QString& id : ids) {
        const QString trimmed = TextNormalizer::trim(id);
        if (!trimmed.isEmpty() && !seen.contains(trimmed)) {
            seen.insert(trimmed);
            result << trimmed;
        }
    }
    return result;
}

// Gives one parameter per text in list order, to match the placeholders made from the same list's
// size.
std::vector<SqlValue> boundTexts(const QStringList& texts)
{
    return std::vector<SqlValue>(texts.cbegin(), texts.cend());
}

} // namespace

TagRepository::TagRepository(AppDatabase& database, IdGenerator& idGenerator, const Clock& clock)
    : database_(database)
    , idGenerator_(idGenerator)
    , clock_(clock)
{
}

std::vector<Tag> TagRepository::dialogTagsForDialog(SqliteConnection& connection, const QString& dialogId)
{
    // The text never varies, so it is built once; the queries below depend on their arguments and
    // are assembled per call.
    static const QString sql =
        joinSqlLines({QStringLiteral("SELECT t.*"), QStringLiteral("FROM dialog_tags dt"),
                      QStringLiteral("JOIN tags t ON t.id = dt.tag_id"), QStringLiteral("WHERE dt.dialog_id = ?"),
                      QStringLiteral("ORDER BY t.name COLLATE NOCASE ASC")});
    return readRecords<TableRowColumns<Tag>>(connection, sql, {dialogId});
}

QSet<QString> TagRepository::tagIdsForDialogIds(SqliteConnection& connection, const QStringList& dialogIds)
{
    const QStringList ids = distinctTrimmedIds(dialogIds);
    QSet<QString> tagIds;
    // Blank ids may have emptied the list, and then no statement is run.
    if (ids.isEmpty()) {
        return tagIds;
    }
    const QString sql =
        joinSqlLines({QStringLiteral("SELECT DISTINCT tag_id"), QStringLiteral("FROM dialog_tags"),
                      QStringLiteral("WHERE dialog_id IN (") + sqlPlaceholders(ids.size()) + QLatin1Char(')')});
    connection.forEachRow(sql, boundTexts(ids), [&tagIds](const SqliteStatement& statement) {
        tagIds.insert(statement.read<QString>(0).value());
    });
    return tagIds;
}

std::vector<Tag> TagRepository::activeTags(SqliteConnection& connection, const std::optional<QString>& projectId,
                                           const QString& searchText)
{
    const QString key = TextNormalizer::normalizeTagName(searchText);
    // EXISTS instead of a plain join lists a tag once however many prompts carry it. The subquery
    // stays open here so that the visibility and project conditions, each starting with AND, land
    // inside it and test the same prompt.
    QStringList lines = {
        QStringLiteral("SELECT t.id,"),
        QStringLiteral("t.name,"),
        QStringLiteral("t.normalized_name,"),
        QStringLiteral("t.color,"),
        QStringLiteral("t.created_at,"),
        QStringLiteral("t.updated_at"),
        QStringLiteral("FROM tags t"),
        QStringLiteral("WHERE EXISTS ("),
        QStringLiteral("SELECT 1"),
        QStringLiteral("FROM dialog_tags dt"),
        QStringLiteral("JOIN dialogs d ON d.id = dt.dialog_id"),
        QStringLiteral("JOIN conversations c ON c.id = d.conversation_id"),
        QStringLiteral("WHERE dt.tag_id = t.id"),
    };
    // The filter's conditions refer to the aliases `d` and `c`, so the joins above must keep those
    // names.
    VisibleDialogFilter::appendTo(lines, QStringLiteral("c.id"));
    std::vector<SqlValue> parameters;
    if (projectId) {
        lines << QStringLiteral("AND c.project_id = ?");
        parameters.emplace_back(*projectId);
    }
    // Closes the subquery; conditions added after this apply to the tag itself. The project id is
    // therefore bound before the search key, as its placeholder comes first.
    lines << QStringLiteral(")");
    if (!key.isEmpty()) {
        // instr matches the key literally, so % and _ in a search are ordinary characters, unlike
        // with LIKE.
        lines << QStringLiteral("AND instr(t.normalized_name, ?) > 0");
        parameters.emplace_back(key);
    }
    lines << QStringLiteral("ORDER BY t.name COLLATE NOCASE ASC");
    return readRecords<TableRowColumns<Tag>>(connection, joinSqlLines(lines), parameters);
}

// Cleans the names first, then drops the old links and writes the new ones. Tags left without a
// link remain: a caller that wants them pruned has to collect candidates with tagIdsForDialogIds
// before this call, since the old links are gone afterwards.
void TagRepository::replaceDialogTags(WriteContext& context, const QString& dialogId, const QStringList& tagNames) const
{
    QStringList keptNames;
    QSet<QString> seenKeys;
    for (const QString& name : tagNames) {
        const QString comparable = TextNormalizer::normalizeComparableText(name);
        if (comparable.isEmpty()) {
            continue;
        }
        const QString key = TextNormalizer::normalizeTagName(comparable);
        // The key decides what is a repeat, the comparable text is what is kept: if "Work" and
        // "work" share a key, the list "Work", "work" keeps "Work".
        if (!seenKeys.contains(key)) {
            seenKeys.insert(key);
            keptNames << comparable;
        }
    }

    TableOperations<DialogTagsTable> links(context.connection());
    if (links.deleteWhere(QStringLiteral("dialog_id = ?"), {dialogId}) > 0) {
        context.noteChange(kDialogTagsTable, TableChangeKind::deleted);
    }
    // With no names left the call only removes links, and no insert is announced.
    if (keptNames.isEmpty()) {
        return;
    }
    // One reading of the clock serves the whole call, so the new links and any tags created for
    // them carry the same time.
    const qint64 now = clock_.nowMs();
    for (const QString& name : keptNames) {
        const QString tagId = ensureTag(context, name, now);
        links.upsert({.dialogId = dialogId, .tagId = tagId, .createdAt = now});
    }
    context.noteChange(kDialogTagsTable, TableChangeKind::insert);
}

// Without candidates every tag lacking a link goes. With candidates both conditions must hold:
// given t1 and t2 where t1 is still linked, only t2 is deleted.
void TagRepository::pruneOrphanedTags(WriteContext& context, const std::optional<QStringList>& candidateTagIds)
{
    QStringList lines = {
        QStringLiteral("DELETE FROM tags"),    QStringLiteral("WHERE NOT EXISTS ("),        QStringLiteral("SELECT 1"),
        QStringLiteral("FROM dialog_tags dt"), QStringLiteral("WHERE dt.tag_id = tags.id"), QStringLiteral(")")};
    QStringList candidates;
    if (candidateTagIds) {
        candidates = distinctTrimmedIds(*candidateTagIds);
        // A list that was given but holds only blanks must stop here; going on without the id
        // condition would prune all unlinked tags.
        if (candidates.isEmpty()) {
            return;
        }
        lines << QStringLiteral("AND id IN (") + sqlPlaceholders(candidates.size()) + QLatin1Char(')');
    }
    if (context.connection().execute(joinSqlLines(lines), boundTexts(candidates)) > 0) {
        context.noteChange(kTagsTable, TableChangeKind::deleted);
    }
}

// Looks the tag up by key alone, so an existing tag keeps its stored name and times even when
// `name` is written differently.
QString TagRepository::ensureTag(WriteContext& context, const QString& name, qint64 nowMs) const
{
    const QString key = TextNormalizer::normalizeTagName(name);
    TableOperations<TagsTable> tags(context.connection());
    const std::vector<Tag> existing = tags.select(QStringLiteral("normalized_name = ?"), {key}, QString(), 1);
    if (!existing.empty()) {
        return existing.front().id;
    }
    // An id is drawn only once the lookup has found nothing.
    const QString id = idGenerator_.newId();
    tags.insert({.id = id,
                 .name = TextNormalizer::normalizeComparableText(name),
                 .normalizedName = key,
                 .createdAt = nowMs,
                 .updatedAt = nowMs});
    context.noteChange(kTagsTable, TableChangeKind::insert);
    return id;
}

QCoro::Task<std::vector<Tag>> TagRepository::dialogTagsForDialog(const QString& dialogId)
{
    // The static query needs no repository state, so the job captures the id alone and not `this`.
    return database_.read<std::vector<Tag>>(
        [dialogId](SqliteConnection& connection) { return dialogTagsForDialog(connection, dialogId); });
}

QCoro::Task<QSet<QString>> TagRepository::tagIdsForDialogIds(const QStringList& dialogIds)
{
    return database_.read<QSet<QString>>(
        [dialogIds](SqliteConnection& connection) { return tagIdsForDialogIds(connection, dialogIds); });
}

QCoro::Task<void> TagRepository::replaceDialogTags(const QString& dialogId, const QStringList& tagNames)
{
    // Unlike the static forms this job uses the id generator and the clock through `this`, so the
    // repository must outlive it.
    return database_.write<void>(
        [this, dialogId, tagNames](WriteContext& context) { replaceDialogTags(context, dialogId, tagNames); });
}

QCoro::Task<void> TagRepository::pruneOrphanedTags(const std::optional<QStringList>& candidateTagIds)
{
    return database_.write<void>(
        [candidateTagIds](WriteContext& context) { pruneOrphanedTags(context, candidateTagIds); });
}

std::unique_ptr<QueryWatch<std::vector<Tag>>>
TagRepository::watchActiveTags(const std::optional<QString>& projectId, const QString& searchText,
                               std::function<void(const std::vector<Tag>&)> onResult, ErrorCallback onError)
{
    // These are the tables activeTags reads, including entity_sync_meta, which comes in through
    // the visibility filter. A table added to that query or filter must be added here too, or its
    // changes will not refresh the result.
    static const QSet<QString> tables = {kTagsTable, kDialogTagsTable, QStringLiteral("dialogs"),
                                         QStringLiteral("conversations"), QStringLiteral("entity_sync_meta")};
    return database_.watch<std::vector<Tag>>(
        tables,
        [projectId, searchText](SqliteConnection& connection) { return activeTags(connection, projectId, searchText); },
        std::move(onResult), std::move(onError));
}

} // namespace quillory
