/*
 * Finds the prompts that carry every one of a set of tags, optionally within one project, newest
 * update first. The given ids are cleaned into a distinct list, which is bound to one fixed SQL
 * statement as a JSON array together with its length. The statement matches a prompt by counting
 * its matching tags against that length, so the list and the count must come from the same cleaned
 * ids. SearchRowStepper runs it, and a callback turns each row into a DialogSearchResult.
 */
#include "infrastructure/repositories/dialog_tag_search.h"

#include "infrastructure/repositories/search_row_stepper.h"
#include "infrastructure/repositories/search_sql_pieces.h"
#include "infrastructure/repositories/sql_text.h"
#include "infrastructure/repositories/visible_dialog_filter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace quillory {
namespace {

// ?1 the tag ids as one JSON array, ?2 the project or NULL, ?3 the number of tag ids.
const QString& taggedDialogsSql()
{
    static const QString sql = [] {
        QStringList lines = {
            QStringLiteral("SELECT d.id AS dialog_id,"),
            QStringLiteral("d.conversation_id AS conversation_id,"),
            SearchSqlPieces::displayTitle() + QStringLiteral(" AS conversation_title,"),
            SearchSqlPieces::status() + QStringLiteral(" AS status,"),
            QStringLiteral("p.name AS project_name,"),
            // SQL's trim: spaces only, so the prompt's own line breaks stay.
            QStringLiteral("COALESCE(TRIM(d.draft_text), '') AS preview,"),
            QStringLiteral("0.0 AS rank"),
            QStringLiteral("FROM dialogs d"),
            QStringLiteral("JOIN conversations c ON c.id = d.conversation_id"),
            QStringLiteral("JOIN projects p ON p.id = c.project_id"),
            QStringLiteral("JOIN dialog_tags dt ON dt.dialog_id = d.id"),
            QStringLiteral("WHERE dt.tag_id IN (SELECT value FROM json_each(?1))"),
        };
        // The filter's conditions extend the WHERE clause opened above, so they have to be added
        // before GROUP BY.
        VisibleDialogFilter::appendTo(lines);
        // The join yields one row per matching tag, and grouping folds them back into one per
        // prompt. Searching for tags a and b, a prompt tagged a, b and c counts 2 and stays; one
        // tagged only a counts 1 and is dropped.
        lines << QStringLiteral("AND (?2 IS NULL OR c.project_id = ?2)")
              << QStringLiteral("GROUP BY d.id, d.conversation_id, c.title, p.name, d.updated_at")
              << QStringLiteral("HAVING COUNT(DISTINCT dt.tag_id) = ?3")
              << QStringLiteral("ORDER BY d.updated_at DESC");
        return joinSqlLines(lines);
    }();
    return sql;
}

} // namespace

std::vector<DialogSearchResult> DialogTagSearch::hits(SqliteConnection& connection, const QStringList& tagIds,
                                                      const std::optional<QString>& projectId)
{
    // Duplicates must go because the size of this list becomes ?3: "a", " a " and "b" give 2,
    // while a count of 3 could never be reached by two distinct tags.
    QStringList cleaned;
    QSet<QString> seen;
    for (const QString& id : tagIds) {
        const QString trimmed = id.trimmed();
        if (!trimmed.isEmpty() && !seen.contains(trimmed)) {
            seen.insert(trimmed);
            cleaned << trimmed;
        }
    }
    std::vector<DialogSearchResult> results;
    // Blank or absent ids mean no hits rather than an unfiltered list, and the database is not
    // queried.
    if (cleaned.isEmpty()) {
        return results;
    }
    const QString ids =
        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(cleaned)).toJson(QJsonDocument::Compact));
    SearchRowStepper::step(connection, taggedDialogsSql(),
                           {ids, projectId ? SqlValue(*projectId) : SqlValue(), static_cast<qint64>(cleaned.size())},
                           [&results](const ResultRowReader& reader) {
                               // Column positions are looked up by name here, outside the returned
                               // function, which then reads by number.
                               const int dialogId = reader.position(QStringLiteral("dialog_id"));
                               const int conversationId = reader.position(QStringLiteral("conversation_id"));
                               const int title = reader.position(QStringLiteral("conversation_title"));
                               const int status = reader.position(QStringLiteral("status"));
                               const int projectName = reader.position(QStringLiteral("project_name"));
                               const int preview = reader.position(QStringLiteral("preview"));
                               // The positions are captured by value because they are locals of
                               // the outer lambda and are gone once it returns.
                               return [&, dialogId, conversationId, title, status, projectName, preview] {
                                   results.push_back({reader.text(dialogId), reader.text(conversationId),
                                                      reader.text(title), reader.text(status), reader.text(projectName),
                                                      reader.text(preview)});
                                   return true;
                               };
                           });
    return results;
}

} // namespace quillory
