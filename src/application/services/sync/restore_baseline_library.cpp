/*
 * Reads each of the four lists with its own query and leaves filtering and sorting to SQL, so the
 * rows arrive ready for upload.
 */
#include "application/services/sync/restore_baseline_library.h"

#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/database/sqlite/record_collector.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/sqlite/table_row_columns.h"

namespace quillory {

RestoreBaselineLibrary RestoreBaselineLibrary::read(SqliteConnection& connection)
{
    const QString notArchived = QStringLiteral("archived_at IS NULL");
    const QString byCreation = QStringLiteral("created_at ASC");
    RestoreBaselineLibrary library;
    // Tasks of the reserved project are still read below; RestoreBaselineMutations sends them with
    // a null project.
    library.projects = TableOperations<ProjectsTable>(connection)
                           .select(QStringLiteral("archived_at IS NULL AND is_default_no_project = 0"), {}, byCreation);
    library.conversations = TableOperations<ConversationsTable>(connection).select(notArchived, {}, byCreation);
    // Prompts are filtered through their task, so the join drops those of an archived one.
    // Selecting d.* keeps the conversation's columns out of the record, and the prompt's own
    // created_at settles equal sort_order values.
    library.dialogs = readRecords<TableRowColumns<Dialog>>(
        connection, QStringLiteral("SELECT d.* FROM dialogs d JOIN conversations c ON c.id = d.conversation_id "
                                   "WHERE c.archived_at IS NULL "
                                   "ORDER BY c.created_at ASC, d.sort_order ASC, d.created_at ASC"));
    library.snippets = TableOperations<SnippetsTable>(connection).select(notArchived, {}, byCreation);
    return library;
}

} // namespace quillory
