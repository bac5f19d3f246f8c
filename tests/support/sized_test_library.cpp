/*
 * Generates a small mixed library, counts what it holds with restoredEntities(), and inserts plain
 * snippets for the difference. The same query thus defines both the size asked for and the list
 * tests compare, so a change to it moves both together.
 */
#include "support/sized_test_library.h"

#include "infrastructure/database/app_database.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/write_context.h"
#include "support/library_generator.h"
#include "support/run_to_completion.h"

#include <stdexcept>

namespace quillory::testing {

void fillLibraryWithEntities(AppDatabase& database, int entities)
{
    LibraryGenerator(database).generate({.seed = 11,
                                         .projects = 4,
                                         .conversationsPerProject = 5,
                                         .dialogsPerConversation = 6,
                                         .maxVersionsPerDialog = 1,
                                         .maxTagsPerDialog = 1,
                                         .snippets = 3});
    // Counted from the database instead of worked out from the numbers above: with 200 asked for
    // and 180 found, 20 snippets are added, extra-snippet-0 to extra-snippet-19. An exact match
    // adds none.
    const qint64 missing = entities - restoredEntities(database).size();
    if (missing < 0) {
        throw std::logic_error("the generated library is larger than asked for");
    }
    runToCompletion(database.write<int>([missing](WriteContext& context) {
        // Each snippet gets a time one millisecond after the one before, so ordering by time has
        // no ties among them.
        const qint64 firstTime = 4'000'000'000'000;
        for (qint64 i = 0; i < missing; ++i) {
            context.connection().execute(
                QStringLiteral(
                    "INSERT INTO snippets (id, title, content, created_at, updated_at) VALUES (?, ?, 'text', ?, ?)"),
                {QStringLiteral("extra-snippet-%1").arg(i), QStringLiteral("Extra"), firstTime + i, firstTime + i});
        }
        // Noted once for the whole batch, not per row.
        context.noteChange(QStringLiteral("snippets"), TableChangeKind::insert);
        return 0;
    }));
}

QStringList restoredEntities(AppDatabase& database)
{
    return runToCompletion(database.read<QStringList>([](SqliteConnection& connection) {
        QStringList found;
        // The prefix keeps ids of different kinds apart in one column. ORDER BY 1 sorts the entire
        // union by that text, so conversations come first, then dialogs, projects and snippets. A
        // dialog is left out when its conversation is archived.
        const SqlRows rows = connection.query(QStringLiteral(
            "SELECT 'project:' || id FROM projects WHERE is_default_no_project = 0 AND archived_at IS NULL "
            "UNION ALL SELECT 'conversation:' || id FROM conversations WHERE archived_at IS NULL "
            "UNION ALL SELECT 'dialog:' || d.id FROM dialogs d JOIN conversations c ON c.id = d.conversation_id "
            "WHERE c.archived_at IS NULL "
            "UNION ALL SELECT 'snippet:' || id FROM snippets WHERE archived_at IS NULL ORDER BY 1"));
        for (const SqlRow& row : rows) {
            found << std::get<QString>(row.at(0));
        }
        return found;
    }));
}

} // namespace quillory::testing
