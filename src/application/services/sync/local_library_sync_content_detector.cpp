/*
 * Fills the summary from four counting queries, run one after another on the same connection
 * inside a single database read.
 */
#include "application/services/sync/local_library_sync_content_detector.h"

#include "infrastructure/database/app_database.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"

namespace quillory {
namespace {

qint64 count(SqliteConnection& connection, const QString& sql)
{
    // No value, or one that is not an integer, counts as 0.
    const std::optional<SqlValue> value = connection.queryScalar(sql);
    return value && std::holds_alternative<qint64>(*value) ? std::get<qint64>(*value) : 0;
}

} // namespace

LocalLibrarySyncContentDetector::LocalLibrarySyncContentDetector(AppDatabase& database)
    : database_(database)
{
}

QCoro::Task<LocalLibrarySyncContentSummary> LocalLibrarySyncContentDetector::summarize()
{
    return database_.read<LocalLibrarySyncContentSummary>([](SqliteConnection& connection) {
        LocalLibrarySyncContentSummary summary;
        // The default project is left out, so a library holding just that row gives 0 here.
        summary.projectCount =
            count(connection, QStringLiteral("SELECT COUNT(id) FROM projects "
                                             "WHERE archived_at IS NULL AND is_default_no_project = 0"));
        summary.conversationCount =
            count(connection, QStringLiteral("SELECT COUNT(id) FROM conversations WHERE archived_at IS NULL"));
        // The join tests the conversation's archived state, not the dialog's: 3 dialogs in a live
        // conversation and 2 in an archived one give 3. A dialog without a matching conversation
        // is not counted either.
        summary.dialogCount = count(connection, QStringLiteral("SELECT COUNT(*) AS dialog_count FROM dialogs d "
                                                               "JOIN conversations c ON c.id = d.conversation_id "
                                                               "WHERE c.archived_at IS NULL"));
        summary.snippetCount =
            count(connection, QStringLiteral("SELECT COUNT(id) FROM snippets WHERE archived_at IS NULL"));
        return summary;
    });
}

} // namespace quillory
