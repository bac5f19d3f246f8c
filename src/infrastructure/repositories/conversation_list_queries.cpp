/*
 * Holds the SQL behind the task lists and turns its rows into records. The statements are put
 * together from shared line lists, so the list order, the summaries, the sidebar cards, the
 * project counts and the latest task all apply the same rule of which tasks are visible. For the
 * record lists, a column reader looks up result positions by name once and then reads row after
 * row through them. The list order and the summaries are sorted afterwards in C++ by
 * ConversationRepositoryPackOrder, not by SQL. The table sets name what each statement depends on.
 */
#include "infrastructure/repositories/conversation_list_queries.h"

#include "core/dialog_status.h"
#include "infrastructure/database/sqlite/record_collector.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/sqlite/table_row_columns.h"
#include "infrastructure/repositories/conversation_repository_pack_order.h"
#include "infrastructure/repositories/sql_text.h"
#include "infrastructure/repositories/visible_dialog_filter.h"

namespace quillory {
namespace {

// Opens the WHERE clause with the archive condition and continues it with the visibility
// conditions. Callers may therefore append further "AND ..." lines directly, but must read
// conversations under the alias c and must not add a second WHERE.
QStringList visibleTasksLines()
{
    return QStringList{QStringLiteral("WHERE c.archived_at IS NULL")} +
           ConversationListQueries::visibilityConditionLines();
}

// The columns that ListFieldColumns reads, for the list order and the summaries alike, and no
// more: SQLite steps and copies every column a statement answers, read or not.
QStringList listFieldLines()
{
    // The last entry has no trailing comma, so FROM can follow directly; summaryLines adds the
    // comma it needs. The names after AS are the ones ListFieldColumns looks up, so a renamed
    // alias has to change in both places. NULLIF makes an empty title count like a NULL one, and
    // both show as 'Untitled task'.
    return QStringList{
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
    };
}

QStringList summaryLines()
{
    // Works on a fresh copy of the list, so the comma added here does not reach listOrderSql.
    QStringList fields = listFieldLines();
    fields.last() += QLatin1Char(',');
    // The stored title is selected beside the derived one because the derived one can't tell a
    // task without a title from one really named "Untitled task". The inner join drops a task
    // whose project row does not exist, which listOrderSql would still return.
    return QStringList{QStringLiteral("SELECT")} + fields +
           QStringList{
               QStringLiteral("c.title AS raw_title,"),
               QStringLiteral("p.name AS project_name"),
               QStringLiteral("FROM conversations c"),
               QStringLiteral("JOIN projects p ON p.id = c.project_id"),
           } +
           visibleTasksLines();
}

// The positions of the list fields in a result, taken once per query.
struct ListFieldColumns {
    // Looks the columns up by name, so their order in the SELECT is free. The same reader serves
    // the list order and the summaries because both statements include listFieldLines.
    explicit ListFieldColumns(const ResultRowReader& row)
        : id(row.position(QStringLiteral("id")))
        , projectId(row.position(QStringLiteral("project_id")))
        , status(row.position(QStringLiteral("conversation_status")))
        , derivedTitle(row.position(QStringLiteral("derived_title")))
        , taskNotes(row.position(QStringLiteral("task_notes")))
        , previewText(row.position(QStringLiteral("preview_text")))
        , createdAt(row.position(QStringLiteral("created_at")))
        , updatedAt(row.position(QStringLiteral("updated_at")))
        , lastActivityAt(row.position(QStringLiteral("last_activity_at")))
        , completedAt(row.position(QStringLiteral("completed_at")))
        , pinned(row.position(QStringLiteral("pinned")))
        , priority(row.position(QStringLiteral("priority")))
        , openDialogCount(row.position(QStringLiteral("open_dialog_count")))
        , dialogCount(row.position(QStringLiteral("dialog_count")))
        , conflictGroupId(row.position(QStringLiteral("conflict_group_id")))
        , conflictOriginConversationId(row.position(QStringLiteral("conflict_origin_conversation_id")))
        , conflictSourceDeviceId(row.position(QStringLiteral("conflict_source_device_id")))
        , conflictSourceDeviceName(row.position(QStringLiteral("conflict_source_device_name")))
        , conflictCreatedAt(row.position(QStringLiteral("conflict_created_at")))
        , conflictReason(row.position(QStringLiteral("conflict_reason")))
    {
    }

    // Built member by member in the record's place rather than built empty and then assigned:
    // a list of thousands of rows pays for every member twice otherwise.
    ConversationListFields read(const ResultRowReader& row) const
    {
        // Columns that may be NULL without a COALESCE in the SQL, such as the completion time and
        // the conflict fields, are read as optionals. Texts that tend to differ from row to row go
        // through the block decoder, and values that recur go through a pool of their own.
        return {
            .id = row.text(id, texts),
            .projectId = row.recurringText(projectId, projectIds),
            .status = row.recurringText(status, statuses),
            .derivedTitle = row.text(derivedTitle, texts),
            .taskNotes = row.text(taskNotes, texts),
            .previewText = row.text(previewText, texts),
            .createdAt = row.integer(createdAt),
            .updatedAt = row.integer(updatedAt),
            .lastActivityAt = row.integer(lastActivityAt),
            .completedAt = row.optionalInteger(completedAt),
            .pinned = row.boolean(pinned),
            .priority = row.integer(priority),
            .openDialogCount = row.integer(openDialogCount),
            .dialogCount = row.integer(dialogCount),
            .conflictGroupId = row.optionalText(conflictGroupId, texts),
            .conflictOriginConversationId = row.optionalText(conflictOriginConversationId, texts),
            .conflictSourceDeviceId = row.optionalRecurringText(conflictSourceDeviceId, deviceIds),
            .conflictSourceDeviceName = row.optionalRecurringText(conflictSourceDeviceName, deviceNames),
            .conflictCreatedAt = row.optionalInteger(conflictCreatedAt),
            .conflictReason = row.optionalText(conflictReason, texts),
        };
    }

    // These are column positions, valid only for results of the statement they were taken from.
    // The pools and the decoder below are mutable because read is const yet adds to them with
    // every row, so one reader must not be shared between threads.
    int id, projectId, status, derivedTitle, taskNotes, previewText, createdAt, updatedAt, lastActivityAt, completedAt,
        pinned, priority, openDialogCount, dialogCount, conflictGroupId, conflictOriginConversationId,
        conflictSourceDeviceId, conflictSourceDeviceName, conflictCreatedAt, conflictReason;
    // Statuses, project ids and the devices that made conflict copies repeat across the list.
    mutable RecurringTextPool projectIds, statuses, deviceIds, deviceNames;
    // The texts of each task share blocks with its neighbours'.
    mutable BlockTextDecoder texts;
};

// Reads a row of listOrderSql. It adds no column of its own to the shared list fields.
struct ListOrderRecordColumns {
    explicit ListOrderRecordColumns(const ResultRowReader& row)
        : fields(row)
    {
    }

    // The second member starts out value-initialised, since the row holds nothing for it.
    ConversationListOrderRecord read(const ResultRowReader& row) const { return {fields.read(row), {}}; }

    ListFieldColumns fields;
};

// Reads a row of summariesSql or summaryByIdSql: the shared list fields plus project name and
// stored title, which listOrderSql does not select.
struct SummaryColumns {
    explicit SummaryColumns(const ResultRowReader& row)
        : fields(row)
        , projectName(row.position(QStringLiteral("project_name")))
        , rawTitle(row.position(QStringLiteral("raw_title")))
    {
    }

    ConversationSummary read(const ResultRowReader& row) const
    {
        // The shown title is the stored one unless that is NULL or empty (derived_title above), so
        // a stored title that is a text of any bytes is the shown one: the summary holds that
        // string once, and the stored title needs one look, neither decoded nor compared.
        const std::optional<std::string_view> storedTitle = row.optionalTextBytes(rawTitle);
        // A stored title "Plan" is shown as it is, so this is true. For '' and NULL the shown
        // title is 'Untitled task' and this is false; the stored title is then read on its own, as
        // an empty text or as none, which keeps the two cases apart.
        const bool titleShown = storedTitle && !storedTitle->empty();
        // A braced list is evaluated from left to right, so the shared fields are read before the
        // stored title uses the same text decoder.
        ConversationSummary summary{fields.read(row),
                                    {},
                                    row.recurringText(projectName, projectNames),
                                    titleShown ? std::nullopt : row.optionalText(rawTitle, fields.texts)};
        if (titleShown) {
            // Assigning a QString shares its characters, so this adds a reference and no second
            // copy of the text. It has to wait until the summary is built, because the derived
            // title is read there.
            summary.rawTitle = summary.derivedTitle;
        }
        return summary;
    }

    ListFieldColumns fields;
    int projectName;
    int rawTitle;
    // Many tasks belong to the same project, so its name is pooled like the ids in
    // ListFieldColumns.
    mutable RecurringTextPool projectNames;
};

// Reads the four columns of scopeCardsSql. It does not reuse ListFieldColumns, which looks up
// columns that statement does not select.
struct ScopeCardColumns {
    explicit ScopeCardColumns(const ResultRowReader& row)
        : id(row.position(QStringLiteral("id")))
        , projectId(row.position(QStringLiteral("project_id")))
        , derivedTitle(row.position(QStringLiteral("derived_title")))
        , previewText(row.position(QStringLiteral("preview_text")))
    {
    }

    ConversationSidebarScopeCard read(const ResultRowReader& row) const
    {
        // The values follow the member order of the card. All four are texts, so a swapped pair
        // would compile without complaint.
        return {row.text(id), row.text(projectId), row.text(derivedTitle), row.text(previewText)};
    }

    int id, projectId, derivedTitle, previewText;
};

} // namespace

const QStringList& ConversationListQueries::visibilityConditionLines()
{
    // Built on the first call and shared from then on; the initialisation of a function-local
    // static is thread-safe. Callers get a const reference and add to copies.
    static const QStringList lines = [] {
        QStringList built;
        // A task is hidden while its own delete is pending and also while the delete of its
        // project is. The two conditions use different names, cm and pm, so that both fit into one
        // statement. They refer to c.id and c.project_id, which ties them to a query with
        // conversations as c.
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
    // Has no ORDER BY, because the rows are sorted after reading. It ends inside the WHERE clause,
    // which listOrderRecordsInProject relies on when it appends its project condition.
    static const QString sql = joinSqlLines(QStringList{QStringLiteral("SELECT")} + listFieldLines() +
                                            QStringList{QStringLiteral("FROM conversations c")} + visibleTasksLines());
    return sql;
}

const QString& ConversationListQueries::summariesSql()
{
    static const QString sql = joinSqlLines(summaryLines());
    return sql;
}

const QString& ConversationListQueries::summaryByIdSql()
{
    // The id is one more condition after the visibility rules, so an archived task, or one
    // awaiting a delete, is not found by its id either.
    static const QString sql = joinSqlLines(summaryLines() << QStringLiteral("AND c.id = ?"));
    return sql;
}

const QString& ConversationListQueries::scopeCardsSql()
{
    // Selects only what a card shows. The title uses the same fallback as listFieldLines, so a
    // task has the same name in the sidebar and in the list.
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
    // The statement itself names only conversations; entity_sync_meta is here for the
    // pending-delete conditions, since marking a delete changes which tasks are visible without
    // touching the task row.
    static const QSet<QString> tables{QStringLiteral("conversations"), QStringLiteral("entity_sync_meta")};
    return tables;
}

const QSet<QString>& ConversationListQueries::summaryTables()
{
    // Adds projects to the list order's tables because of the joined project name: renaming a
    // project changes summaries though no task row changed.
    static const QSet<QString> tables{QStringLiteral("conversations"), QStringLiteral("projects"),
                                      QStringLiteral("entity_sync_meta")};
    return tables;
}

const QSet<QString>& ConversationListQueries::scopeCardTables()
{
    // The cards read fewer columns than the list order but from the same tables under the same
    // conditions, so the set is shared.
    return listOrderTables();
}

std::vector<ConversationListOrderRecord> ConversationListQueries::listOrderRecords(SqliteConnection& connection)
{
    // The reader returns rows in whatever order SQLite steps through them; the order of the list
    // comes from the call around it.
    return ConversationRepositoryPackOrder::order(readRecords<ListOrderRecordColumns>(connection, listOrderSql(), {}));
}

std::vector<ConversationListOrderRecord>
ConversationListQueries::listOrderRecordsInProject(SqliteConnection& connection, const QString& projectId)
{
    // The project condition narrows the rows before they are sorted, so the order is worked out
    // among the tasks of this project alone.
    static const QString sql = joinSqlLines(QStringList{listOrderSql(), QStringLiteral("AND c.project_id = ?")});
    return ConversationRepositoryPackOrder::order(readRecords<ListOrderRecordColumns>(connection, sql, {projectId}));
}

std::vector<ConversationSummary> ConversationListQueries::summaries(SqliteConnection& connection)
{
    return ConversationRepositoryPackOrder::order(readRecords<SummaryColumns>(connection, summariesSql(), {}));
}

// Counts the visible tasks of each project and how many of them are active. A project without a
// visible task has no group and so no entry; the caller must take a missing project as zero.
std::vector<ProjectTaskCount> ConversationListQueries::projectTaskCounts(SqliteConnection& connection)
{
    const QStringList& active = DialogStatus::activeCodes();
    // Each active code gets one placeholder: two codes give "IN (?, ?)". The text is built once,
    // while the parameters are taken anew on each call, so the number of active codes must stay
    // the same while the program runs. IN yields 1 or 0, so its sum is the active count: three
    // visible tasks, two of them active, give 3 and 2. A NULL status counts as 'OPEN'.
    static const QString sql =
        joinSqlLines(QStringList{
                         QStringLiteral("SELECT c.project_id, COUNT(*),"),
                         QStringLiteral("SUM(COALESCE(c.status, 'OPEN') IN (%1))")
                             .arg(QStringList(active.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                         QStringLiteral("FROM conversations c"),
                     } +
                     visibleTasksLines() + QStringList{QStringLiteral("GROUP BY c.project_id ORDER BY c.project_id")});
    std::vector<SqlValue> parameters(active.begin(), active.end());
    std::vector<ProjectTaskCount> counts;
    // Columns are read by position, as the two counts have no names: project id, total, active.
    // Changing the SELECT order means changing the indexes here.
    connection.forEachRow(sql, parameters, [&counts](const SqliteStatement& row) {
        counts.push_back({row.read<QString>(0).value_or(QString()), int(row.read<qint64>(1).value_or(0)),
                          int(row.read<qint64>(2).value_or(0))});
    });
    return counts;
}

std::optional<ConversationSummary> ConversationListQueries::summaryById(SqliteConnection& connection, const QString& id)
{
    std::vector<ConversationSummary> found = readRecords<SummaryColumns>(connection, summaryByIdSql(), {id});
    // None covers both an unknown id and a task that exists but is not visible.
    if (found.empty()) {
        return std::nullopt;
    }
    // Moved out of the local vector, which is dropped on return, so the record's texts are not
    // copied.
    return std::move(found.front());
}

std::vector<ConversationSidebarScopeCard> ConversationListQueries::scopeCards(SqliteConnection& connection)
{
    // Unlike the lists above, the cards are not sorted here or in the SQL, so a caller can't rely
    // on their order.
    return readRecords<ScopeCardColumns>(connection, scopeCardsSql(), {});
}

// Finds the visible task with the latest activity, in one project or across all of them. The
// update time decides between tasks with equal activity times.
std::optional<Conversation> ConversationListQueries::latestConversation(SqliteConnection& connection,
                                                                        const std::optional<QString>& projectId)
{
    // The text is put together on each call because the project condition is optional. All columns
    // are selected, since the answer is a whole Conversation record and not list fields.
    QStringList lines =
        QStringList{QStringLiteral("SELECT c.*"), QStringLiteral("FROM conversations c")} + visibleTasksLines();
    std::vector<SqlValue> parameters;
    if (projectId) {
        // The placeholder and its parameter are added in the same branch, so their numbers agree,
        // and before ORDER BY, where a condition is still allowed.
        lines << QStringLiteral("AND c.project_id = ?");
        parameters.push_back(*projectId);
    }
    lines << QStringLiteral("ORDER BY c.last_activity_at DESC, c.updated_at DESC") << QStringLiteral("LIMIT 1");
    std::vector<Conversation> rows =
        readRecords<TableRowColumns<Conversation>>(connection, joinSqlLines(lines), parameters);
    if (rows.empty()) {
        return std::nullopt;
    }
    return std::move(rows.front());
}

} // namespace quillory
