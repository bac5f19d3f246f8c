#pragma once

#include "domain/models/conversation_list_order_record.h"
#include "domain/models/conversation_sidebar_scope_card.h"
#include "domain/models/conversation_summary.h"
#include "domain/models/project_task_count.h"
#include "domain/records/conversations_table.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillory {

class SqliteConnection;

// The task list queries of the conversation repository. Every list shows only visible tasks: not
// archived, and neither the task nor its project marked pending delete in its sync metadata.
class ConversationListQueries {
public:
    ConversationListQueries() = delete;

    // The two conditions that follow "WHERE c.archived_at IS NULL" in every list query.
    static const QStringList& visibilityConditionLines();

    static const QString& listOrderSql();
    static const QString& summariesSql();
    static const QString& summaryByIdSql();
    static const QString& scopeCardsSql();

    // The tables each query reads, which its change stream follows.
    static const QSet<QString>& listOrderTables();
    static const QSet<QString>& summaryTables();
    static const QSet<QString>& scopeCardTables();

    // In repository pack order.
    static std::vector<ConversationListOrderRecord> listOrderRecords(SqliteConnection& connection);
    // The tasks of one project, in repository pack order.
    static std::vector<ConversationListOrderRecord> listOrderRecordsInProject(SqliteConnection& connection,
                                                                              const QString& projectId);
    // In repository pack order. A task whose project row is missing is not among them.
    static std::vector<ConversationSummary> summaries(SqliteConnection& connection);
    static std::optional<ConversationSummary> summaryById(SqliteConnection& connection, const QString& id);
    // In the order SQLite returns them.
    static std::vector<ConversationSidebarScopeCard> scopeCards(SqliteConnection& connection);

    // The visible tasks counted per project (the list order's tasks, without reading them), by
    // project id.
    static std::vector<ProjectTaskCount> projectTaskCounts(SqliteConnection& connection);

    // The visible task with the latest activity, within `projectId` when given.
    static std::optional<Conversation> latestConversation(SqliteConnection& connection,
                                                          const std::optional<QString>& projectId);
};

} // namespace quillory
