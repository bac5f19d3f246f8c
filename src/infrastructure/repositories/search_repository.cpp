/*
 * Keeps the tables dialog_fts and snippet_fts in step with the library and runs the searches.
 * Upkeep reads the current source rows and replaces the index rows inside one
 * connection.inTransaction call; DialogIndexRowMap keeps track of which index row belongs to which
 * prompt. A search normalizes its query and scope, then takes either the full-text path or the
 * regular expression path, and adds tasks after the prompts. The static forms do the work on a
 * given connection, and the asynchronous forms wrap them in one database job.
 */
#include "infrastructure/repositories/search_repository.h"

#include "core/utils/conversation_id_scope.h"
#include "core/utils/search_regex.h"
#include "core/utils/text_normalizer.h"
#include "core/utils/workspace_search_matcher.h"
#include "infrastructure/database/app_schema.h"
#include "infrastructure/database/sqlite/record_collector.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/conversation_text_search.h"
#include "infrastructure/repositories/dialog_full_text_search.h"
#include "infrastructure/repositories/dialog_index_row_map.h"
#include "infrastructure/repositories/dialog_index_source.h"
#include "infrastructure/repositories/dialog_regex_search.h"
#include "infrastructure/repositories/dialog_tag_search.h"
#include "infrastructure/repositories/full_text_query.h"
#include "infrastructure/repositories/snippet_text_search.h"
#include "infrastructure/repositories/sql_text.h"
#include "infrastructure/repositories/visible_dialog_filter.h"

#include <algorithm>

namespace quillory {
namespace {

// The index rows of the prompts that `selector` picks, for those that are searchable. Tag names
// are joined in name order so that the same library always gives the same rows.
QString dialogIndexSourceSql(const QString& selector)
{
    // The tags are sorted in an inner query because GROUP_CONCAT joins rows as they reach it:
    // "beta" and "Alpha" give "Alpha beta". The second sort key settles names that differ only in
    // case. A prompt without tags would give NULL, which the row reader refuses, hence the
    // COALESCE to an empty text.
    QStringList lines = {
        QStringLiteral("SELECT d.id AS dialog_id,"),
        QStringLiteral("d.conversation_id AS conversation_id,"),
        QStringLiteral("d.draft_text AS body,"),
        QStringLiteral("COALESCE((SELECT GROUP_CONCAT(ordered_tags.name, ' ') FROM ("),
        QStringLiteral("SELECT t.name AS name FROM dialog_tags dt JOIN tags t ON t.id = dt.tag_id"),
        QStringLiteral("WHERE dt.dialog_id = d.id ORDER BY t.name COLLATE NOCASE ASC, t.name ASC"),
        QStringLiteral(") AS ordered_tags), '') AS tags,"),
        QStringLiteral("COALESCE(c.title, '') AS conversation_title,"),
        QStringLiteral("p.name AS project_name"),
        QStringLiteral("FROM dialogs d"),
        QStringLiteral("JOIN conversations c ON c.id = d.conversation_id"),
        QStringLiteral("JOIN projects p ON p.id = c.project_id"),
        selector,
    };
    // The visibility conditions follow the selector, so the selector must bring the WHERE itself,
    // even when it picks all prompts.
    VisibleDialogFilter::appendTo(lines);
    return joinSqlLines(lines);
}

// Each of these id queries has exactly one placeholder, because replaceDialogRows binds the same
// single parameter for deleting the old rows and for reading the new ones.
const QString kConversationDialogIds = QStringLiteral("SELECT id FROM dialogs WHERE conversation_id = ?");
const QString kProjectDialogIds = QStringLiteral(
    "SELECT d.id FROM dialogs d JOIN conversations c ON c.id = d.conversation_id WHERE c.project_id = ?");

// The row id is left to SQLite here; the variant below sets it, so that a prompt's row can keep
// its old id.
const QString kInsertDialogRow =
    QStringLiteral("INSERT INTO dialog_fts(dialog_id, conversation_id, body, tags, conversation_title, project_name) "
                   "VALUES (?, ?, ?, ?, ?, ?)");
const QString kInsertDialogRowWithId = QStringLiteral(
    "INSERT INTO dialog_fts(rowid, dialog_id, conversation_id, body, tags, conversation_title, project_name) "
    "VALUES (?, ?, ?, ?, ?, ?, ?)");
const QString kDeleteSnippetRow = QStringLiteral("DELETE FROM snippet_fts WHERE snippet_id = ?");
// An archived snippet gives no row here, so syncing it after archiving takes it out of the index.
const QString kSnippetSource =
    QStringLiteral("SELECT id, title, content FROM snippets WHERE id = ? AND archived_at IS NULL");
const QString kAllSnippetsSource = QStringLiteral("SELECT id, title, content FROM snippets WHERE archived_at IS NULL");
const QString kInsertSnippetRow =
    QStringLiteral("INSERT INTO snippet_fts(snippet_id, title, content) VALUES (?, ?, ?)");

// Every table the prompts' index rows are read from.
const QStringList kDialogSourceTables = {
    QStringLiteral("dialogs"),     QStringLiteral("conversations"), QStringLiteral("projects"),
    QStringLiteral("dialog_tags"), QStringLiteral("tags"),          QStringLiteral("entity_sync_meta"),
};

// The source queries name these tables, and a statement that names a missing table fails. Callers
// check here first and skip that part of the index.
bool tablesExist(SqliteConnection& connection, const QStringList& tables)
{
    return std::all_of(tables.begin(), tables.end(),
                       [&connection](const QString& table) { return AppSchema::tableExists(connection, table); });
}

const QString& allDialogsSourceSql()
{
    static const QString sql = dialogIndexSourceSql(QStringLiteral("WHERE 1 = 1"));
    return sql;
}

// A table that holds nothing while something it should hold exists: a lost or never-filled index.
bool indexIsMissingRows(SqliteConnection& connection)
{
    // No value, or a value that is not an integer, counts as holding nothing.
    const auto holds = [&connection](const QString& sql) {
        const std::optional<SqlValue> value = connection.queryScalar(sql);
        const auto* number = value ? std::get_if<qint64>(&*value) : nullptr;
        return number != nullptr && *number != 0;
    };
    // The order matters: the table check must come before the source query can run, and the source
    // is looked at only when the index is empty. An empty index beside three searchable prompts
    // answers true; an empty index in a library without searchable prompts does not. A single
    // index row is enough to count as filled.
    if (tablesExist(connection, kDialogSourceTables) &&
        !holds(QStringLiteral("SELECT EXISTS (SELECT 1 FROM dialog_fts)")) &&
        holds(QStringLiteral("SELECT EXISTS (") + allDialogsSourceSql() + QStringLiteral(")"))) {
        return true;
    }
    return AppSchema::tableExists(connection, QStringLiteral("snippets")) &&
           !holds(QStringLiteral("SELECT EXISTS (SELECT 1 FROM snippet_fts)")) &&
           holds(QStringLiteral("SELECT EXISTS (") + kAllSnippetsSource + QStringLiteral(")"));
}

// Only the content is normalized for searching; the title is stored as it stands. Both the single
// sync and the rebuild insert through here, so their rows agree.
void insertSnippetRow(SqliteConnection& connection, const SqlRow& row)
{
    connection.execute(kInsertSnippetRow, {row.text(QStringLiteral("id")), row.text(QStringLiteral("title")),
                                           TextNormalizer::normalizeSearchText(row.text(QStringLiteral("content")))});
}

// Looks up the six column positions once, so that reading many rows needs no lookup by name for
// each value. A source query that lacks one of the columns fails at construction, before a row is
// read.
class DialogIndexSourceColumns {
public:
    explicit DialogIndexSourceColumns(const ResultRowReader& reader)
        : dialogId_(reader.position(QStringLiteral("dialog_id")))
        , conversationId_(reader.position(QStringLiteral("conversation_id")))
        , body_(reader.position(QStringLiteral("body")))
        , tags_(reader.position(QStringLiteral("tags")))
        , conversationTitle_(reader.position(QStringLiteral("conversation_title")))
        , projectName_(reader.position(QStringLiteral("project_name")))
    {
    }

    DialogIndexSource read(const ResultRowReader& reader) const
    {
        // All six values are texts passed by position, so two swapped ones would still compile and
        // fill the wrong index columns.
        return {reader.text(dialogId_), reader.text(conversationId_),    reader.text(body_),
                reader.text(tags_),     reader.text(conversationTitle_), reader.text(projectName_)};
    }

private:
    int dialogId_, conversationId_, body_, tags_, conversationTitle_, projectName_;
};

// Replaces the rows of the prompts that `dialogIdsSql` selects with the rows `sourceSql` reads
// for them, each new row under the id of the prompt's old one where it had one.
void replaceDialogRows(SqliteConnection& connection, const QString& dialogIdsSql, const QString& sourceSql,
                       const QString& parameter)
{
    // The old rows must go first: that frees their row ids for use below and tells which prompt
    // had which row.
    DialogIndexRowMap::FreedRows freed = DialogIndexRowMap::deleteRows(connection, dialogIdsSql, parameter);
    for (const DialogIndexSource& row : readRecords<DialogIndexSourceColumns>(connection, sourceSql, {parameter})) {
        const QString body = TextNormalizer::normalizeSearchText(row.body);
        const auto reused = freed.constFind(row.dialogId);
        // A prompt without a freed row is new to the index, so SQLite chooses the row id and the
        // map learns of it right after the insert.
        if (reused == freed.constEnd()) {
            connection.execute(kInsertDialogRow, {row.dialogId, row.conversationId, body, row.tags,
                                                  row.conversationTitle, row.projectName});
            DialogIndexRowMap::noteInsertedRow(connection, row.dialogId, row.conversationId);
            continue;
        }
        connection.execute(kInsertDialogRowWithId, {reused->rowId, row.dialogId, row.conversationId, body, row.tags,
                                                    row.conversationTitle, row.projectName});
        DialogIndexRowMap::noteReusedRow(connection, row.dialogId, *reused, row.conversationId);
        // Erasing comes last because it invalidates the iterator used above. What stays in the map
        // had a row but gives none now. If A and B had rows and the source now gives A and C, A
        // keeps its id, C gets a new one and B is left over.
        freed.erase(reused);
    }
    // These prompts are gone or no longer searchable; their index rows are already deleted, and
    // now the map drops them too.
    for (auto left = freed.constBegin(); left != freed.constEnd(); ++left) {
        DialogIndexRowMap::forgetRow(connection, left.key(), left.value());
    }
}

// Shared by the upkeep and by dialogIndexSource, so both see a prompt under the same visibility
// rules.
const QString& dialogIndexRowSourceSql()
{
    static const QString sql = dialogIndexSourceSql(QStringLiteral("WHERE d.id = ?"));
    return sql;
}

// The selector is the bare placeholder, so the bound prompt id itself stands where the other
// callers put an id query. This opens no transaction; syncDialogIndex does that around it.
void reindexDialog(SqliteConnection& connection, const QString& dialogId)
{
    replaceDialogRows(connection, QStringLiteral("?"), dialogIndexRowSourceSql(), dialogId);
}

// The upkeep of every prompt that `dialogIdsSql` selects, in one savepoint.
void reindexDialogs(SqliteConnection& connection, const QString& dialogIdsSql, const QString& ownerId)
{
    // The id query is placed inside the source query, giving for instance WHERE d.id IN (SELECT id
    // FROM dialogs WHERE conversation_id = ?). Deleting and reading therefore select by the same
    // rule and the same owner id.
    const QString sourceSql = dialogIndexSourceSql(QStringLiteral("WHERE d.id IN (%1)").arg(dialogIdsSql));
    connection.inTransaction([&] { replaceDialogRows(connection, dialogIdsSql, sourceSql, ownerId); });
}

} // namespace

SearchRepository::SearchRepository(AppDatabase& database)
    : database_(database)
{
}

// Gives the texts before the body is normalized, so the body can differ from the one stored in the
// index. Empty when the prompt is missing or the visibility filter leaves it out.
std::optional<DialogIndexSource> SearchRepository::dialogIndexSource(SqliteConnection& connection,
                                                                     const QString& dialogId)
{
    std::vector<DialogIndexSource> rows =
        readRecords<DialogIndexSourceColumns>(connection, dialogIndexRowSourceSql(), {dialogId});
    if (rows.empty()) {
        return std::nullopt;
    }
    return std::move(rows.front());
}

// One call serves a new, a changed and a vanished prompt: the old row is removed in each case, and
// a new one is written only if the source still gives one.
void SearchRepository::syncDialogIndex(WriteContext& context, const QString& dialogId)
{
    SqliteConnection& connection = context.connection();
    connection.inTransaction([&] { reindexDialog(connection, dialogId); });
}

int SearchRepository::removeConversationDialogsFromIndex(WriteContext& context, const QString& conversationId)
{
    SqliteConnection& connection = context.connection();
    // Removes the rows without reading the prompts again, so they go whatever state the prompts
    // are in.
    return connection.inTransaction(
        [&] { return DialogIndexRowMap::deleteConversationRows(connection, conversationId); });
}

void SearchRepository::syncSnippetIndex(WriteContext& context, const QString& snippetId)
{
    SqliteConnection& connection = context.connection();
    connection.inTransaction([&] {
        // Deleting comes first because an insert alone would leave the old text findable beside
        // the new one.
        connection.execute(kDeleteSnippetRow, {snippetId});
        const SqlRows rows = connection.query(kSnippetSource, {snippetId});
        // A missing or archived snippet stops here; the deletion above stands, so the snippet is
        // no longer found.
        if (rows.empty()) {
            return;
        }
        insertSnippetRow(connection, rows.front());
    });
}

void SearchRepository::rebuildIndex(SqliteConnection& connection)
{
    connection.inTransaction([&connection] {
        // The map describes rows that are about to be deleted, and the refilled rows may get other
        // ids, so it is discarded before the tables are emptied. The inserts below do not note
        // their rows in it.
        DialogIndexRowMap::discard(connection);
        connection.executeScript(QStringLiteral("DELETE FROM dialog_fts; DELETE FROM snippet_fts;"));
        // Where a source table does not exist, this part of the index stays empty and the rebuild
        // still succeeds.
        if (tablesExist(connection, kDialogSourceTables)) {
            for (const DialogIndexSource& row :
                 readRecords<DialogIndexSourceColumns>(connection, allDialogsSourceSql(), {})) {
                connection.execute(kInsertDialogRow,
                                   {row.dialogId, row.conversationId, TextNormalizer::normalizeSearchText(row.body),
                                    row.tags, row.conversationTitle, row.projectName});
            }
        }
        if (AppSchema::tableExists(connection, QStringLiteral("snippets"))) {
            for (const SqlRow& row : connection.query(kAllSnippetsSource)) {
                insertSnippetRow(connection, row);
            }
        }
    });
}

// After an upgrade the index is rebuilt without being examined. Otherwise only an index found
// empty beside searchable content is refilled, so an ordinary opening costs a few existence
// queries.
void SearchRepository::completeIndexAtOpening(SqliteConnection& connection, bool afterUpgrade)
{
    if (afterUpgrade || indexIsMissingRows(connection)) {
        rebuildIndex(connection);
    }
}

// Each index row holds a copy of the conversation title, so a change of title must rewrite the
// rows of all prompts in the conversation. The same holds for project names in the method below.
void SearchRepository::syncConversationDialogsIndex(WriteContext& context, const QString& conversationId)
{
    reindexDialogs(context.connection(), kConversationDialogIds, conversationId);
}

void SearchRepository::syncProjectDialogsIndex(WriteContext& context, const QString& projectId)
{
    reindexDialogs(context.connection(), kProjectDialogIds, projectId);
}

// The asynchronous forms capture ids by value, since the job can run after the caller's string is
// gone, and use no member inside the job.
QCoro::Task<void> SearchRepository::syncDialogIndex(const QString& dialogId)
{
    return database_.write<void>([dialogId](WriteContext& context) { syncDialogIndex(context, dialogId); });
}

QCoro::Task<int> SearchRepository::removeConversationDialogsFromIndex(const QString& conversationId)
{
    return database_.write<int>([conversationId](WriteContext& context) {
        return removeConversationDialogsFromIndex(context, conversationId);
    });
}

QCoro::Task<void> SearchRepository::syncSnippetIndex(const QString& snippetId)
{
    return database_.write<void>([snippetId](WriteContext& context) { syncSnippetIndex(context, snippetId); });
}

QCoro::Task<void> SearchRepository::syncConversationDialogsIndex(const QString& conversationId)
{
    return database_.write<void>(
        [conversationId](WriteContext& context) { syncConversationDialogsIndex(context, conversationId); });
}

QCoro::Task<void> SearchRepository::syncProjectDialogsIndex(const QString& projectId)
{
    return database_.write<void>([projectId](WriteContext& context) { syncProjectDialogsIndex(context, projectId); });
}

std::vector<DialogSearchResult> SearchRepository::searchDialogs(SqliteConnection& connection, const QString& query,
                                                                bool caseSensitive, const SearchScope& scope,
                                                                bool wholeWord, const SearchCancellation& cancellation)
{
    const QString comparable = TextNormalizer::normalizeComparableText(query);
    // These three cases cannot have hits, so they end before anything is read.
    if (comparable.isEmpty() || scope.isEmptySet() || WorkspaceSearchMatcher::hasQuotedTokenQuery(comparable)) {
        return {};
    }
    // Without a word there is nothing to put into a full-text expression. A query such as "->" is
    // therefore escaped into a literal expression and takes the regular expression path.
    if (!WorkspaceSearchMatcher::usesTokenMatching(comparable)) {
        return searchDialogsByRegex(connection, SearchRegex::literal(comparable, caseSensitive), scope, cancellation);
    }
    const QList<WorkspaceSearchChunk> chunks = WorkspaceSearchMatcher::searchChunks(comparable);
    const QString expression = FullTextQuery::expression(comparable, wholeWord);
    // The match expression says nothing about case, so the case-sensitive search also receives the
    // chunks to compare with. Only that branch takes the cancellation; the ranked one runs to its
    // end.
    std::vector<DialogSearchResult> results =
        caseSensitive
            ? DialogFullTextSearch::caseSensitiveHits(connection, expression, chunks, wholeWord, scope, cancellation)
            : DialogFullTextSearch::rankedHits(connection, expression, scope);
    // A task already found through its prompts is not listed again through its title; the
    // exclusion is applied here rather than bound, so any number of hits works.
    QSet<QString> foundConversations;
    for (const DialogSearchResult& hit : results) {
        foundConversations.insert(hit.conversationId);
    }
    // Read once and shared by both stages below, which pick different tasks from the same
    // candidates.
    const std::vector<ConversationSearchCandidate> candidates =
        ConversationTextSearch::candidates(connection, scope, chunks);
    // The order of the stages is the order of the result. If prompts were found in task A and the
    // titles of A and B match, only B is added. The second stage needs no exclusion, as its tasks
    // have no visible prompt and so cannot be among the prompt hits.
    for (std::vector<DialogSearchResult> stage :
         {ConversationTextSearch::titleHits(candidates, chunks, caseSensitive, wholeWord, foundConversations),
          ConversationTextSearch::conversationOnlyHits(candidates, chunks, caseSensitive, wholeWord)}) {
        std::move(stage.begin(), stage.end(), std::back_inserter(results));
    }
    return results;
}

std::vector<DialogSearchResult> SearchRepository::searchDialogsByRegex(SqliteConnection& connection,
                                                                       const QRegularExpression& expression,
                                                                       const SearchScope& scope,
                                                                       const SearchCancellation& cancellation)
{
    if (scope.isEmptySet()) {
        return {};
    }
    // Prompt hits come first, then tasks without a visible prompt. No title stage stands between
    // them, so a task with visible prompts is found only through those. The cancellation reaches
    // the prompt scan alone.
    std::vector<DialogSearchResult> results =
        DialogRegexSearch::dialogHits(connection, expression, scope, cancellation);
    const std::vector<DialogSearchResult> tasks = ConversationTextSearch::conversationOnlyRegexHits(
        ConversationTextSearch::candidatesWithoutVisiblePrompt(connection, scope), expression);
    results.insert(results.end(), tasks.begin(), tasks.end());
    return results;
}

// The parameters are taken by value because a coroutine can outlive the caller's arguments while
// it is suspended.
QCoro::Task<std::vector<DialogSearchResult>>
SearchRepository::searchDialogs(QString query, bool caseSensitive, std::optional<QStringList> conversationIds,
                                std::optional<QString> projectId, bool wholeWord, SearchCancellation cancellation)
{
    const SearchScope scope{std::move(projectId), ConversationIdScope::normalize(conversationIds)};
    // The static form makes these checks too; making them here saves starting a read job that
    // could find nothing.
    if (scope.isEmptySet() || TextNormalizer::normalizeComparableText(query).isEmpty()) {
        co_return std::vector<DialogSearchResult>{};
    }
    QCoro::Task<std::vector<DialogSearchResult>> read = database_.read<std::vector<DialogSearchResult>>(
        [query, caseSensitive, scope, wholeWord, cancellation](SqliteConnection& connection) {
            return searchDialogs(connection, query, caseSensitive, scope, wholeWord, cancellation);
        });
    co_return co_await std::move(read);
}

QCoro::Task<std::vector<DialogSearchPreview>> SearchRepository::searchDialogPreviews(QString query, bool wholeWord,
                                                                                     std::vector<qint64> indexRows)
{
    const QString comparable = TextNormalizer::normalizeComparableText(query);
    // A query without words was searched literally and has no match expression, so there is
    // nothing to mark.
    if (indexRows.empty() || !WorkspaceSearchMatcher::usesTokenMatching(comparable)) {
        co_return std::vector<DialogSearchPreview>{};
    }
    // The expression must be built from the same normalized query and whole-word setting as in
    // searchDialogs, or rows that were hits there might not match here.
    const QString expression = FullTextQuery::expression(comparable, wholeWord);
    QCoro::Task<std::vector<DialogSearchPreview>> read = database_.read<std::vector<DialogSearchPreview>>(
        [expression, indexRows = std::move(indexRows)](SqliteConnection& connection) {
            return DialogFullTextSearch::previews(connection, expression, indexRows);
        });
    co_return co_await std::move(read);
}

QCoro::Task<std::vector<SnippetSearchResult>>
SearchRepository::searchSnippets(QString query, bool caseSensitive, bool wholeWord, SearchCancellation cancellation)
{
    if (TextNormalizer::normalizeComparableText(query).isEmpty()) {
        co_return std::vector<SnippetSearchResult>{};
    }
    // The normalized form serves only for the emptiness test; the search receives the query as
    // typed.
    QCoro::Task<std::vector<SnippetSearchResult>> read = database_.read<std::vector<SnippetSearchResult>>(
        [query, caseSensitive, wholeWord, cancellation](SqliteConnection& connection) {
            return SnippetTextSearch::search(connection, query, caseSensitive, wholeWord, cancellation);
        });
    co_return co_await std::move(read);
}

QCoro::Task<std::vector<DialogSearchResult>>
SearchRepository::searchDialogsByRegex(QRegularExpression expression, std::optional<QStringList> conversationIds,
                                       std::optional<QString> projectId, SearchCancellation cancellation)
{
    // An empty scope ends here without a read job, as in searchDialogs; the expression itself is
    // passed on unexamined.
    const SearchScope scope{std::move(projectId), ConversationIdScope::normalize(conversationIds)};
    if (scope.isEmptySet()) {
        co_return std::vector<DialogSearchResult>{};
    }
    QCoro::Task<std::vector<DialogSearchResult>> read = database_.read<std::vector<DialogSearchResult>>(
        [expression, scope, cancellation](SqliteConnection& connection) {
            return searchDialogsByRegex(connection, expression, scope, cancellation);
        });
    co_return co_await std::move(read);
}

QCoro::Task<std::vector<DialogSearchResult>> SearchRepository::searchDialogsByTagIds(QStringList tagIds,
                                                                                     std::optional<QString> projectId)
{
    // Neither the tags nor the project are checked first, so even an empty tag list starts a read
    // job and DialogTagSearch decides what it finds.
    QCoro::Task<std::vector<DialogSearchResult>> read =
        database_.read<std::vector<DialogSearchResult>>([tagIds, projectId](SqliteConnection& connection) {
            return DialogTagSearch::hits(connection, tagIds, projectId);
        });
    co_return co_await std::move(read);
}

} // namespace quillory
