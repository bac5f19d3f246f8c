/*
 * Runs full-text queries on dialog_fts and turns the rows into prompt hits. rankedHits lists the
 * visible matches of a scope without excerpts, and previews later makes excerpts for row numbers
 * picked from that list. caseSensitiveHits does both in one pass: it treats the matching rows as
 * candidates, checks each one's texts in memory and builds the preview at once. The two hit reads
 * share their joins, filters, ranking and five columns; previews applies no visibility or scope
 * filter and relies on the rows it is given.
 */
#include "infrastructure/repositories/dialog_full_text_search.h"

#include "core/utils/search_excerpt.h"
#include "core/utils/workspace_search_matcher.h"
#include "infrastructure/repositories/search_row_stepper.h"
#include "infrastructure/repositories/search_sql_pieces.h"
#include "infrastructure/repositories/sql_text.h"
#include "infrastructure/repositories/visible_dialog_filter.h"

namespace quillory {
namespace {

// Rows examined between two looks at the cancellation.
constexpr int kCandidatePageSize = 64;

// Builds a read of the matching prompts with the caller's columns. ?1 is the match expression, ?2
// and ?3 are the scope's project and conversation ids, the order in which parameters() supplies
// them.
QString candidatesSql(const QStringList& columns)
{
    QStringList lines = {QStringLiteral("SELECT")};
    lines << columns.join(QStringLiteral(",\n"));
    lines << QStringLiteral("FROM dialog_fts f") << QStringLiteral("JOIN dialogs d ON d.id = f.dialog_id")
          << QStringLiteral("JOIN conversations c ON c.id = f.conversation_id")
          << QStringLiteral("JOIN projects p ON p.id = c.project_id") << QStringLiteral("WHERE dialog_fts MATCH ?1");
    VisibleDialogFilter::appendTo(lines);
    SearchScope::appendFilter(lines, 2, 3);
    // One weight per column in declaration order; the two unindexed id columns never match.
    lines << QStringLiteral("ORDER BY bm25(dialog_fts, 0.0, 0.0, 4.0, 1.5, 1.0, 0.6)");
    // bm25 gives better matches smaller values, so the default ascending order puts the best
    // first. The third weight, 4.0, belongs to column index 2, the one previewsSql takes its
    // snippets from.
    return joinSqlLines(lines);
}

// SharedColumnPositions finds these columns by alias, so an alias changed here must be changed
// there too.
const QStringList& sharedColumns()
{
    static const QStringList columns = {
        QStringLiteral("f.dialog_id AS dialog_id"),
        QStringLiteral("f.conversation_id AS conversation_id"),
        SearchSqlPieces::displayTitle() + QStringLiteral(" AS conversation_title"),
        SearchSqlPieces::status() + QStringLiteral(" AS status"),
        QStringLiteral("p.name AS project_name"),
    };
    return columns;
}

const QString& caseSensitiveCandidatesSql()
{
    static const QString sql =
        candidatesSql(sharedColumns() + QStringList{
                                            SearchSqlPieces::rawTitle() + QStringLiteral(" AS conversation_title_raw"),
                                            SearchSqlPieces::tagNames() + QStringLiteral(" AS tags"),
                                            QStringLiteral("COALESCE(d.draft_text, '') AS body"),
                                        });
    return sql;
}

std::vector<SqlValue> parameters(const QString& matchExpression, const SearchScope& scope)
{
    return {matchExpression, scope.projectValue(), scope.conversationIdsValue()};
}

// Positions of the shared columns, resolved once per statement and then copied into the row
// handler.
struct SharedColumnPositions {
    explicit SharedColumnPositions(const ResultRowReader& reader)
        : dialogId(reader.position(QStringLiteral("dialog_id")))
        , conversationId(reader.position(QStringLiteral("conversation_id")))
        , title(reader.position(QStringLiteral("conversation_title")))
        , status(reader.position(QStringLiteral("status")))
        , projectName(reader.position(QStringLiteral("project_name")))
    {
    }

    DialogSearchResult result(const ResultRowReader& reader, QString preview) const
    {
        return {reader.text(dialogId), reader.text(conversationId), reader.text(title),
                reader.text(status),   reader.text(projectName),    std::move(preview)};
    }

    int dialogId;
    int conversationId;
    int title;
    int status;
    int projectName;
};

// The preview of a case-sensitive hit: around the best match of the first field that has one.
QString fieldPreview(const QList<WorkspaceSearchableField>& fields, const QList<WorkspaceSearchChunk>& chunks,
                     bool wholeWord)
{
    // Indexed like the field list in caseSensitiveHits: body, title, tags, project name. A field
    // added or moved there needs the same change here, or a preview gets the wrong label. Entry 0
    // is not read, because a body excerpt carries no label.
    static const QStringList labels = {QString(), QStringLiteral("Task"), QStringLiteral("Tags"),
                                       QStringLiteral("Project")};
    for (qsizetype index = 0; index < fields.size(); ++index) {
        const std::optional<SearchTextRange> match =
            WorkspaceSearchMatcher::findBestFieldMatch(fields.at(index), chunks, true, wholeWord);
        if (!match) {
            continue;
        }
        const QString& text = fields.at(index).text;
        return index == 0 ? SearchExcerpt::excerpt(text, match->start, match->end)
                          : SearchExcerpt::labeled(labels.at(index), text, match->start, match->end);
    }
    // Reached only if no field has a range to show; the hit then has an empty preview.
    return QString();
}

} // namespace

const QString& DialogFullTextSearch::rankedHitsSql()
{
    static const QString sql = candidatesSql(QStringList{QStringLiteral("f.rowid AS index_row")} + sharedColumns());
    return sql;
}

// Takes the match expression as ?1 and the wanted row numbers as a JSON array in ?2, so one
// statement text serves lists of any length. It asks for no order.
const QString& DialogFullTextSearch::previewsSql()
{
    // One pass over the expression's matches, keeping the rows asked for: offered the rows as a
    // constraint (the unary + keeps it from the table), FTS5 would evaluate the expression again
    // for each of them, and for a prefix word that means merging its whole doclist every time
    // (48 excerpts of a word most prompts hold took 170 ms that way, 15 ms this way).
    static const QString sql = joinSqlLines({
        QStringLiteral("SELECT f.rowid AS index_row, f.dialog_id AS dialog_id,"),
        QStringLiteral("snippet(dialog_fts, 2, '<mark>', '</mark>', ' \u2026 ', 18) AS preview"),
        QStringLiteral("FROM dialog_fts f"),
        QStringLiteral("WHERE dialog_fts MATCH ?1 AND +f.rowid IN (SELECT value FROM json_each(?2))"),
    });
    return sql;
}

std::vector<DialogSearchResult>
DialogFullTextSearch::rankedHits(SqliteConnection& connection, const QString& matchExpression, const SearchScope& scope)
{
    std::vector<DialogSearchResult> hits;
    // Every hit of a task shares its task's texts; a prompt id is the hit's own.
    RecurringTextPool conversationIds;
    RecurringTextPool titles;
    RecurringTextPool statuses;
    RecurringTextPool projectNames;
    BlockTextDecoder dialogIds;
    SearchRowStepper::step(connection, rankedHitsSql(), parameters(matchExpression, scope),
                           [&](const ResultRowReader& reader) {
                               const SharedColumnPositions columns(reader);
                               const int indexRow = reader.position(QStringLiteral("index_row"));
                               // columns and indexRow are captured by value because they end with
                               // the outer lambda; the pools are declared outside the step call
                               // and can be captured by reference.
                               return [&, columns, indexRow] {
                                   // The preview is left unset: previews can build it later from
                                   // indexRow.
                                   hits.push_back({
                                       .dialogId = reader.text(columns.dialogId, dialogIds),
                                       .conversationId = reader.recurringText(columns.conversationId, conversationIds),
                                       .conversationTitle = reader.recurringText(columns.title, titles),
                                       .status = reader.recurringText(columns.status, statuses),
                                       .projectName = reader.recurringText(columns.projectName, projectNames),
                                       .indexRow = reader.integer(indexRow),
                                   });
                                   return true;
                               };
                           });
    return hits;
}

// Expects the match expression the rows were found with, since a row it does not match yields no
// excerpt. The result may be shorter than indexRows and in another order, so pair the two by row
// number, not by position.
std::vector<DialogSearchPreview> DialogFullTextSearch::previews(SqliteConnection& connection,
                                                                const QString& matchExpression,
                                                                const std::vector<qint64>& indexRows)
{
    std::vector<DialogSearchPreview> previews;
    // Without this the full-text query would go through its matches just to keep none.
    if (indexRows.empty()) {
        return previews;
    }
    QString rows = QStringLiteral("[");
    for (const qint64 row : indexRows) {
        // A text longer than the opening bracket already holds a number: rows 7 and 12 become
        // [7,12].
        if (rows.size() > 1) {
            rows += QLatin1Char(',');
        }
        rows += QString::number(row);
    }
    rows += QLatin1Char(']');
    previews.reserve(indexRows.size());
    SearchRowStepper::step(
        connection, previewsSql(), {matchExpression, rows}, [&previews](const ResultRowReader& reader) {
            const int indexRow = reader.position(QStringLiteral("index_row"));
            const int dialogId = reader.position(QStringLiteral("dialog_id"));
            const int preview = reader.position(QStringLiteral("preview"));
            return [&previews, &reader, indexRow, dialogId, preview] {
                previews.push_back({reader.integer(indexRow), reader.text(dialogId), reader.text(preview)});
                return true;
            };
        });
    return previews;
}

// Uses the full-text match only to pick candidates, then lets the matcher decide with case. A row
// the expression leaves out cannot come back, so the expression must be at least as wide as the
// chunks. Rejecting rows does not disturb the ranking order.
std::vector<DialogSearchResult> DialogFullTextSearch::caseSensitiveHits(SqliteConnection& connection,
                                                                        const QString& matchExpression,
                                                                        const QList<WorkspaceSearchChunk>& chunks,
                                                                        bool wholeWord, const SearchScope& scope,
                                                                        const SearchCancellation& cancellation)
{
    std::vector<DialogSearchResult> hits;
    if (chunks.isEmpty()) {
        return hits;
    }
    SearchRowStepper::step(connection, caseSensitiveCandidatesSql(), parameters(matchExpression, scope),
                           [&](const ResultRowReader& reader) {
                               const SharedColumnPositions columns(reader);
                               const int body = reader.position(QStringLiteral("body"));
                               const int rawTitle = reader.position(QStringLiteral("conversation_title_raw"));
                               const int tags = reader.position(QStringLiteral("tags"));
                               const int projectName = reader.position(QStringLiteral("project_name"));
                               return [&, columns, body, rawTitle, tags, projectName, examined = 0]() mutable {
                                   // examined lives in the mutable handler and so counts across
                                   // rows: the first look comes at row 64, the next at row 128,
                                   // and a shorter read finishes without one.
                                   if (++examined % kCandidatePageSize == 0) {
                                       cancellation.throwIfCancelled();
                                   }
                                   // The order decides the preview too: fieldPreview takes the
                                   // first field with a match, so the body goes before the title,
                                   // tags and project name.
                                   const QList<WorkspaceSearchableField> fields = {
                                       WorkspaceSearchMatcher::field(reader.text(body)),
                                       WorkspaceSearchMatcher::field(reader.text(rawTitle)),
                                       WorkspaceSearchMatcher::field(reader.text(tags)),
                                       WorkspaceSearchMatcher::field(reader.text(projectName)),
                                   };
                                   // The fields are checked together, so one chunk may be in the
                                   // body and another in the tags. The preview is built only for
                                   // rows that pass.
                                   if (WorkspaceSearchMatcher::matchesAllChunks(fields, chunks, true, wholeWord)) {
                                       hits.push_back(columns.result(reader, fieldPreview(fields, chunks, wholeWord)));
                                   }
                                   return true;
                               };
                           });
    return hits;
}

} // namespace quillory
