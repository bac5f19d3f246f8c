#include "infrastructure/repositories/conversation_list_queries.h"

#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/repositories/conversation_repository_pack_order.h"
#include "infrastructure/repositories/result_row_reader.h"
#include "infrastructure/repositories/sql_text.h"
#include "infrastructure/repositories/visible_dialog_filter.h"

namespace quillory {
namespace {

QStringList visibleTasksLines()
{
    return QStringList{QStringLiteral("WHERE c.archived_at IS NULL")} +
           ConversationListQueries::visibilityConditionLines();
}

QStringList summaryLines()
{
    return QStringList{
               QStringLiteral("SELECT c.*,"),
               QStringLiteral("c.title AS raw_title,"),
               QStringLiteral("p.name AS project_name,"),
               QStringLiteral("COALESCE(c.task_notes, '') AS task_notes,"),
               QStringLiteral("COALESCE(NULLIF(c.title, ''), 'Untitled task') AS derived_title,"),
               QStringLiteral("COALESCE(c.preview_text, '') AS preview_text,"),
               QStringLiteral("COALESCE(c.open_dialog_count, 0) AS open_dialog_count,"),
               QStringLiteral("COALESCE(c.dialog_count, 0) AS dialog_count,"),
               QStringLiteral("COALESCE(c.status, 'OPEN') AS conversation_status"),
               QStringLiteral("FROM conversations c"),
               QStringLiteral("JOIN projects p ON p.id = c.project_id"),
           } +
           visibleTasksLines();
}

void readListFields(const ResultRowReader& row, ConversationListFields& fields)
{
    fields.id = row.text(QStringLiteral("id"));
    fields.projectId = row.text(QStringLiteral("project_id"));
    fields.status = row.text(QStringLiteral("conversation_status"));
    fields.derivedTitle = row.text(QStringLiteral("derived_title"));
    fields.taskNotes = row.text(QStringLiteral("task_notes"));
    fields.previewText = row.text(QStringLiteral("preview_text"));
    fields.createdAt = row.integer(QStringLiteral("created_at"));
    fields.updatedAt = row.integer(QStringLiteral("updated_at"));
    fields.lastActivityAt = row.integer(QStringLiteral("last_activity_at"));
    fields.completedAt = row.optionalInteger(QStringLiteral("completed_at"));
    fields.pinned = row.boolean(QStringLiteral("pinned"));
    fields.priority = row.integer(QStringLiteral("priority"));
    fields.openDialogCount = row.integer(QStringLiteral("open_dialog_count"));
    fields.dialogCount = row.integer(QStringLiteral("dialog_count"));
    fields.conflictGroupId = row.optionalText(QStringLiteral("conflict_group_id"));
    fields.conflictOriginConversationId = row.optionalText(QStringLiteral("conflict_origin_conversation_id"));
    fields.conflictSourceDeviceId = row.optionalText(QStringLiteral("conflict_source_device_id"));
    fields.conflictSourceDeviceName = row.optionalText(QStringLiteral("conflict_source_device_name"));
    fields.conflictCreatedAt = row.optionalInteger(QStringLiteral("conflict_created_at"));
    fields.conflictReason = row.optionalText(QStringLiteral("conflict_reason"));
}

ConversationListOrderRecord readListOrderRecord(const ResultRowReader& row)
{
    ConversationListOrderRecord record;
    readListFields(row, record);
    return record;
}

// The computed columns come after "c.*", so the reader's later-column rule gives the computed
// derived title, notes, preview and counts, never the stored ones.
ConversationSummary readSummary(const ResultRowReader& row)
{
    ConversationSummary summary;
    readListFields(row, summary);
    summary.projectName = row.text(QStringLiteral("project_name"));
    summary.rawTitle = row.optionalText(QStringLiteral("raw_title"));
    return summary;
}

template <class Record, class ReadRow>
std::vector<Record> readAll(SqliteConnection& connection, const QString& sql, const std::vector<SqlValue>& parameters,
                            ReadRow readRow)
{
    std::vector<Record> records;
    std::optional<ResultRowReader> reader;
    connection.forEachRow(sql, parameters, [&](const SqliteStatement& statement) {
        if (!reader) {
            reader.emplace(statement);
        }
        records.push_back(readRow(*reader));
    });
    return records;
}

} // namespace

const QStringList& ConversationListQueries::visibilityConditionLines()
{
    static const QStringList lines = [] {
        QStringList built;
        VisibleDialogFilter::appendPendingDeleteExclusion(built, QStringLiteral("cm"), QStringLiteral("conversation"),
                                                          QStringLiteral("c.id"));
        VisibleDialogFilter::appendPendingDeleteExclusion(built, QStringLiteral("pm"), QStringLiteral("project"),
                                                          QStringLiteral("c.project_id"));
        return built;
    }();
    return lines;
}

const QString& ConversationListQueries::listOrderSql()
{
    static const QString sql =
        joinSqlLines(QStringList{
                         QStringLiteral("SELECT"),
                         QStringLiteral("c.id,"),
                         QStringLiteral("c.project_id,"),
                         QStringLiteral("COALESCE(NULLIF(c.title, ''), 'Untitled task') AS derived_title,"),
                         QStringLiteral("COALESCE(c.status, 'OPEN') AS conversation_status,"),
                         QStringLiteral("COALESCE(c.task_notes, '') AS task_notes,"),
                         QStringLiteral("COALESCE(c.preview_text, '') AS preview_text,"),
                         QStringLiteral("c.created_at,"),
                         QStringLiteral("c.updated_at,"),
                         QStringLiteral("c.last_activity_at,"),
                         QStringLiteral("c.completed_at,"),
                         QStringLiteral("c.pinned,"),
                         QStringLiteral("c.priority,"),
                         QStringLiteral("COALESCE(c.open_dialog_count, 0) AS open_dialog_count,"),
                         QStringLiteral("COALESCE(c.dialog_count, 0) AS dialog_count,"),
                         QStringLiteral("c.conflict_group_id,"),
                         QStringLiteral("c.conflict_origin_conversation_id,"),
                         QStringLiteral("c.conflict_source_device_id,"),
                         QStringLiteral("c.conflict_source_device_name,"),
                         QStringLiteral("c.conflict_created_at,"),
                         QStringLiteral("c.conflict_reason"),
                         QStringLiteral("FROM conversations c"),
                     } +
                     visibleTasksLines());
    return sql;
}

const QString& ConversationListQueries::summariesSql()
{
    static const QString sql = joinSqlLines(summaryLines());
    return sql;
}

const QString& ConversationListQueries::summaryByIdSql()
{
    static const QString sql = joinSqlLines(summaryLines() << QStringLiteral("AND c.id = ?"));
    return sql;
}

const QString& ConversationListQueries::scopeCardsSql()
{
    static const QString sql = joinSqlLines(QStringList{
                                                QStringLiteral("SELECT"),
                                                QStringLiteral("c.id,"),
                                                QStringLiteral("c.project_id,"),
                                                QStringLiteral("COALESCE(NULLIF(c.title, ''), 'Untitled task') "
                                                               "AS derived_title,"),
                                                QStringLiteral("COALESCE(c.preview_text, '') AS preview_text"),
                                                QStringLiteral("FROM conversations c"),
                                            } +
                                            visibleTasksLines());
    return sql;
}

const QSet<QString>& ConversationListQueries::listOrderTables()
{
    static const QSet<QString> tables{QStringLiteral("conversations"), QStringLiteral("entity_sync_meta")};
    return tables;
}

const QSet<QString>& ConversationListQueries::summaryTables()
{
    static const QSet<QString> tables{QStringLiteral("conversations"), QStringLiteral("projects"),
                                      QStringLiteral("entity_sync_meta")};
    return tables;
}

const QSet<QString>& ConversationListQueries::scopeCardTables()
{
    return listOrderTables();
}

std::vector<ConversationListOrderRecord> ConversationListQueries::listOrderRecords(SqliteConnection& connection)
{
    return ConversationRepositoryPackOrder::order(
        readAll<ConversationListOrderRecord>(connection, listOrderSql(), {}, readListOrderRecord));
}

std::vector<ConversationListOrderRecord>
ConversationListQueries::listOrderRecordsInProject(SqliteConnection& connection, const QString& projectId)
{
    static const QString sql = joinSqlLines(QStringList{listOrderSql(), QStringLiteral("AND c.project_id = ?")});
    return ConversationRepositoryPackOrder::order(
        readAll<ConversationListOrderRecord>(connection, sql, {projectId}, readListOrderRecord));
}

std::vector<ConversationSummary> ConversationListQueries::summaries(SqliteConnection& connection)
{
    return ConversationRepositoryPackOrder::order(
        readAll<ConversationSummary>(connection, summariesSql(), {}, readSummary));
}

std::optional<ConversationSummary> ConversationListQueries::summaryById(SqliteConnection& connection, const QString& id)
{
    std::vector<ConversationSummary> found =
        readAll<ConversationSummary>(connection, summaryByIdSql(), {id}, readSummary);
    if (found.empty()) {
        return std::nullopt;
    }
    return std::move(found.front());
}

std::vector<ConversationSidebarScopeCard> ConversationListQueries::scopeCards(SqliteConnection& connection)
{
    return readAll<ConversationSidebarScopeCard>(connection, scopeCardsSql(), {}, [](const ResultRowReader& row) {
        return ConversationSidebarScopeCard{
            row.text(QStringLiteral("id")),
            row.text(QStringLiteral("project_id")),
            row.text(QStringLiteral("derived_title")),
            row.text(QStringLiteral("preview_text")),
        };
    });
}

std::optional<Conversation> ConversationListQueries::latestConversation(SqliteConnection& connection,
                                                                        const std::optional<QString>& projectId)
{
    QStringList lines =
        QStringList{QStringLiteral("SELECT c.*"), QStringLiteral("FROM conversations c")} + visibleTasksLines();
    std::vector<SqlValue> parameters;
    if (projectId) {
        lines << QStringLiteral("AND c.project_id = ?");
        parameters.push_back(*projectId);
    }
    lines << QStringLiteral("ORDER BY c.last_activity_at DESC, c.updated_at DESC") << QStringLiteral("LIMIT 1");
    const SqlRows rows = connection.query(joinSqlLines(lines), parameters);
    if (rows.empty()) {
        return std::nullopt;
    }
    return readRow<Conversation>(rows.front());
}

} // namespace quillory
