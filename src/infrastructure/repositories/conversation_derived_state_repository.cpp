/*
 * Reads and writes the columns of a task that are computed from its prompts. One statement fetches
 * the stored summary together with a freshly derived one, so a caller can compare the two and
 * write only when they differ. The writers fill a companion with just the columns they own and
 * pass it to one shared update helper, which notes a table change when a row was hit. Deciding
 * whether and what to write is left to the caller.
 */
#include "infrastructure/repositories/conversation_derived_state_repository.h"

#include "domain/records/conversations_table.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/sql_text.h"
#include "infrastructure/repositories/visible_dialog_filter.h"

namespace quillory {
namespace {

const QString kConversationsTable = QStringLiteral("conversations");

// Adds the condition that leaves out prompts awaiting a delete. It refers to d.id, so it fits only
// inside a subquery that reads dialogs under the alias d and has already opened its WHERE clause.
void appendNotPendingDelete(QStringList& lines)
{
    VisibleDialogFilter::appendPendingDeleteLookUp(lines, QStringLiteral("dm"), QStringLiteral("dialog"),
                                                   QStringLiteral("d.id"));
}

// Builds one statement with three correlated subqueries on c.id, so stored and derived values come
// from the same state of the database and the task id is bound once.
QString summarySql()
{
    // A draft of "  Fix login  " gives "Fix login". A draft that is NULL or only spaces falls to
    // the ELSE branch, where attachments a.png and b.png give a text such as "a.png, b.png". The
    // inner COALESCE covers a prompt without attachments, the outer one a task without any prompt
    // left.
    QStringList lines = {
        QStringLiteral("SELECT c.preview_text AS current_preview_text,"),
        QStringLiteral("c.dialog_count AS current_dialog_count,"),
        QStringLiteral("c.open_dialog_count AS current_open_dialog_count,"),
        QStringLiteral("COALESCE(("),
        QStringLiteral("SELECT CASE"),
        QStringLiteral("WHEN trim(d.draft_text) <> '' THEN"),
        QStringLiteral("substr(trim(d.draft_text), 1, 160)"),
        QStringLiteral("ELSE"),
        QStringLiteral("COALESCE(("),
        QStringLiteral("SELECT substr(group_concat(a.original_filename, ', '), 1, 160)"),
        QStringLiteral("FROM attachments a"),
        QStringLiteral("WHERE a.dialog_id = d.id"),
        QStringLiteral("), '')"),
        QStringLiteral("END"),
        QStringLiteral("FROM dialogs d"),
        QStringLiteral("WHERE d.conversation_id = c.id"),
    };
    // Has to come before ORDER BY and LIMIT: the newest prompt is picked from those that remain,
    // so a newer prompt awaiting a delete gives way to the next one.
    appendNotPendingDelete(lines);
    lines << QStringLiteral("ORDER BY d.updated_at DESC") << QStringLiteral("LIMIT 1")
          << QStringLiteral("), '') AS next_preview_text,");
    lines << QStringLiteral("(") << QStringLiteral("SELECT COUNT(*)") << QStringLiteral("FROM dialogs d")
          << QStringLiteral("WHERE d.conversation_id = c.id");
    // The same filter goes into all three subqueries, so the preview and both counters speak of
    // the same set of prompts.
    appendNotPendingDelete(lines);
    lines << QStringLiteral(") AS next_dialog_count,");
    // Differs from the count above only by the status condition, so the open count can't exceed
    // the total.
    lines << QStringLiteral("(") << QStringLiteral("SELECT COUNT(*)") << QStringLiteral("FROM dialogs d")
          << QStringLiteral("WHERE d.conversation_id = c.id") << QStringLiteral("AND d.status = 'OPEN'");
    appendNotPendingDelete(lines);
    lines << QStringLiteral(") AS next_open_dialog_count");
    lines << QStringLiteral("FROM conversations c") << QStringLiteral("WHERE c.id = ?") << QStringLiteral("LIMIT 1");
    return joinSqlLines(lines);
}

void updateConversation(WriteContext& context, const QString& conversationId, const ConversationsCompanion& values)
{
    // An id that matches no task updates nothing and notes no change, so watchers of the table are
    // not told of a write that did not happen.
    if (TableOperations<ConversationsTable>(context.connection()).updateByKey({conversationId}, values) > 0) {
        context.noteChange(kConversationsTable, TableChangeKind::update);
    }
}

} // namespace

std::optional<ConversationDerivedStateRepository::SummaryComparison>
ConversationDerivedStateRepository::compareSummary(SqliteConnection& connection, const QString& conversationId)
{
    static const QString sql = summarySql();
    const SqlRows rows = connection.query(sql, {conversationId});
    // The subqueries can't remove the outer row, so an empty result means that the task itself is
    // missing, not that it has no prompts.
    if (rows.empty()) {
        return std::nullopt;
    }
    const SqlRow& row = rows.front();
    // The current_ columns fill the stored half and the next_ columns the derived half, in the
    // member order of SummaryColumns: preview, total, open. The two counters have the same type,
    // so a swap would compile unnoticed.
    return SummaryComparison{
        {row.text(QStringLiteral("current_preview_text")), row.integer(QStringLiteral("current_dialog_count")),
         row.integer(QStringLiteral("current_open_dialog_count"))},
        {row.text(QStringLiteral("next_preview_text")), row.integer(QStringLiteral("next_dialog_count")),
         row.integer(QStringLiteral("next_open_dialog_count"))},
    };
}

void ConversationDerivedStateRepository::writeSummary(WriteContext& context, const QString& conversationId,
                                                      const SummaryColumns& summary)
{
    // Leaves the update and activity times alone, so refreshing a summary does not move the task
    // in a list sorted by them.
    updateConversation(context, conversationId,
                       {.previewText = summary.previewText,
                        .dialogCount = summary.dialogCount,
                        .openDialogCount = summary.openDialogCount});
}

QString ConversationDerivedStateRepository::attachmentPreviewText(SqliteConnection& connection, const QString& dialogId)
{
    // An aggregate without GROUP BY answers one row even when no attachment matches; group_concat
    // is NULL then, and COALESCE turns it into an empty text. The separator and the cut match
    // those in summarySql, so both ways give a preview of the same form.
    static const QString sql = joinSqlLines(
        {QStringLiteral("SELECT COALESCE("), QStringLiteral("substr(group_concat(a.original_filename, ', '), 1, 160),"),
         QStringLiteral("''"), QStringLiteral(") AS next_preview_text"), QStringLiteral("FROM attachments a"),
         QStringLiteral("WHERE a.dialog_id = ?")});
    const std::optional<SqlValue> value = connection.queryScalar(sql, {dialogId});
    if (!value || isNull(*value)) {
        return QString();
    }
    return std::get<QString>(*value);
}

std::optional<QString> ConversationDerivedStateRepository::storedPreviewText(SqliteConnection& connection,
                                                                             const QString& conversationId)
{
    static const QString sql = joinSqlLines({QStringLiteral("SELECT c.preview_text AS current_preview_text"),
                                             QStringLiteral("FROM conversations c"), QStringLiteral("WHERE c.id = ?"),
                                             QStringLiteral("LIMIT 1")});
    const SqlRows rows = connection.query(sql, {conversationId});
    // A missing task is kept apart from a task whose preview is empty, which answers an empty
    // string.
    if (rows.empty()) {
        return std::nullopt;
    }
    return rows.front().text(QStringLiteral("current_preview_text"));
}

void ConversationDerivedStateRepository::writePreviewAndActivity(WriteContext& context, const QString& conversationId,
                                                                 const std::optional<QString>& previewText,
                                                                 const std::optional<qint64>& activityAt)
{
    ConversationsCompanion values;
    // An argument that is not given leaves its member of the companion unset. That differs from a
    // given but empty preview, which is assigned and clears the stored text.
    if (previewText) {
        values.previewText = *previewText;
    }
    if (activityAt) {
        // Both times take the same value, so an activity also counts as an update of the task.
        values.updatedAt = *activityAt;
        values.lastActivityAt = *activityAt;
    }
    updateConversation(context, conversationId, values);
}

void ConversationDerivedStateRepository::writeLifecycleState(WriteContext& context, const QString& conversationId,
                                                             const QString& status, qint64 updatedAt,
                                                             const std::optional<qint64>& completedAt)
{
    // Sets the update time but not the activity time, unlike writePreviewAndActivity.
    updateConversation(context, conversationId,
                       {.status = status, .updatedAt = updatedAt, .completedAt = Value<qint64>(completedAt)});
}

} // namespace quillory
