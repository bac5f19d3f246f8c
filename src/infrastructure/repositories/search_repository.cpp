#include "infrastructure/repositories/search_repository.h"

#include "core/utils/text_normalizer.h"
#include "infrastructure/database/sqlite/record_collector.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/dialog_index_row_map.h"
#include "infrastructure/repositories/sql_text.h"
#include "infrastructure/repositories/visible_dialog_filter.h"

namespace quillory {
namespace {

// The index rows of the prompts that `selector` picks, for those that are searchable. Tag names
// are joined in name order so that the same library always gives the same rows.
QString dialogIndexSourceSql(const QString& selector)
{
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
    VisibleDialogFilter::appendTo(lines);
    return joinSqlLines(lines);
}

const QString kConversationDialogIds = QStringLiteral("SELECT id FROM dialogs WHERE conversation_id = ?");
const QString kProjectDialogIds = QStringLiteral(
    "SELECT d.id FROM dialogs d JOIN conversations c ON c.id = d.conversation_id WHERE c.project_id = ?");

const QString kInsertDialogRow =
    QStringLiteral("INSERT INTO dialog_fts(dialog_id, conversation_id, body, tags, conversation_title, project_name) "
                   "VALUES (?, ?, ?, ?, ?, ?)");
const QString kInsertDialogRowWithId = QStringLiteral(
    "INSERT INTO dialog_fts(rowid, dialog_id, conversation_id, body, tags, conversation_title, project_name) "
    "VALUES (?, ?, ?, ?, ?, ?, ?)");
const QString kDeleteSnippetRow = QStringLiteral("DELETE FROM snippet_fts WHERE snippet_id = ?");
const QString kSnippetSource =
    QStringLiteral("SELECT id, title, content FROM snippets WHERE id = ? AND archived_at IS NULL");
const QString kInsertSnippetRow =
    QStringLiteral("INSERT INTO snippet_fts(snippet_id, title, content) VALUES (?, ?, ?)");

// One index row as dialogIndexSourceSql selects it, its body not yet normalised.
struct DialogIndexSource {
    QString dialogId;
    QString conversationId;
    QString body;
    QString tags;
    QString conversationTitle;
    QString projectName;
};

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
    DialogIndexRowMap::FreedRows freed = DialogIndexRowMap::deleteRows(connection, dialogIdsSql, parameter);
    for (const DialogIndexSource& row : readRecords<DialogIndexSourceColumns>(connection, sourceSql, {parameter})) {
        const QString body = TextNormalizer::normalizeSearchText(row.body);
        const auto reused = freed.constFind(row.dialogId);
        if (reused == freed.constEnd()) {
            connection.execute(kInsertDialogRow, {row.dialogId, row.conversationId, body, row.tags,
                                                  row.conversationTitle, row.projectName});
            DialogIndexRowMap::noteInsertedRow(connection, row.dialogId, row.conversationId);
            continue;
        }
        connection.execute(kInsertDialogRowWithId, {reused->rowId, row.dialogId, row.conversationId, body, row.tags,
                                                    row.conversationTitle, row.projectName});
        DialogIndexRowMap::noteReusedRow(connection, row.dialogId, *reused, row.conversationId);
        freed.erase(reused);
    }
    for (auto left = freed.constBegin(); left != freed.constEnd(); ++left) {
        DialogIndexRowMap::forgetRow(connection, left.key(), left.value());
    }
}

void reindexDialog(SqliteConnection& connection, const QString& dialogId)
{
    static const QString sourceSql = dialogIndexSourceSql(QStringLiteral("WHERE d.id = ?"));
    replaceDialogRows(connection, QStringLiteral("?"), sourceSql, dialogId);
}

// The upkeep of every prompt that `dialogIdsSql` selects, in one savepoint.
void reindexDialogs(SqliteConnection& connection, const QString& dialogIdsSql, const QString& ownerId)
{
    const QString sourceSql = dialogIndexSourceSql(QStringLiteral("WHERE d.id IN (%1)").arg(dialogIdsSql));
    connection.inTransaction([&] { replaceDialogRows(connection, dialogIdsSql, sourceSql, ownerId); });
}

} // namespace

SearchRepository::SearchRepository(AppDatabase& database)
    : database_(database)
{
}

void SearchRepository::syncDialogIndex(WriteContext& context, const QString& dialogId)
{
    SqliteConnection& connection = context.connection();
    connection.inTransaction([&] { reindexDialog(connection, dialogId); });
}

int SearchRepository::removeConversationDialogsFromIndex(WriteContext& context, const QString& conversationId)
{
    SqliteConnection& connection = context.connection();
    return connection.inTransaction(
        [&] { return DialogIndexRowMap::deleteConversationRows(connection, conversationId); });
}

void SearchRepository::syncSnippetIndex(WriteContext& context, const QString& snippetId)
{
    SqliteConnection& connection = context.connection();
    connection.inTransaction([&] {
        connection.execute(kDeleteSnippetRow, {snippetId});
        const SqlRows rows = connection.query(kSnippetSource, {snippetId});
        if (rows.empty()) {
            return;
        }
        const SqlRow& row = rows.front();
        connection.execute(kInsertSnippetRow,
                           {row.text(QStringLiteral("id")), row.text(QStringLiteral("title")),
                            TextNormalizer::normalizeSearchText(row.text(QStringLiteral("content")))});
    });
}

void SearchRepository::syncConversationDialogsIndex(WriteContext& context, const QString& conversationId)
{
    reindexDialogs(context.connection(), kConversationDialogIds, conversationId);
}

void SearchRepository::syncProjectDialogsIndex(WriteContext& context, const QString& projectId)
{
    reindexDialogs(context.connection(), kProjectDialogIds, projectId);
}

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

} // namespace quillory
