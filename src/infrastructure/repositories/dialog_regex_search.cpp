/*
 * Matches a regular expression against the texts of each prompt in scope and turns the first
 * matching field into a hit. One SQL statement supplies the rows, a function called for each row
 * does the matching, and the collected hits are ranked once the pass is over. A cancellation
 * leaves by exception, so a caller never receives a partial list.
 */
#include "infrastructure/repositories/dialog_regex_search.h"

#include "core/utils/search_excerpt.h"
#include "infrastructure/repositories/ranked_search_hit.h"
#include "infrastructure/repositories/search_row_stepper.h"
#include "infrastructure/repositories/search_sql_pieces.h"
#include "infrastructure/repositories/sql_text.h"
#include "infrastructure/repositories/visible_dialog_filter.h"

namespace quillory {
namespace {

// Prompts examined between two looks at the cancellation.
constexpr int kScanPageSize = 256;

// Built on first use and then shared. Parameter 1 is the project and parameter 2 the task ids, the
// order in which dialogHits binds them. The statement sets no row order.
const QString& visibleDialogsSql()
{
    static const QString sql = [] {
        QStringList lines = {
            QStringLiteral("SELECT d.id AS dialog_id,"),
            QStringLiteral("d.conversation_id AS conversation_id,"),
            SearchSqlPieces::rawTitle() + QStringLiteral(" AS conversation_title_raw,"),
            SearchSqlPieces::displayTitle() + QStringLiteral(" AS conversation_title_display,"),
            SearchSqlPieces::status() + QStringLiteral(" AS status,"),
            QStringLiteral("p.name AS project_name,"),
            SearchSqlPieces::tagNames() + QStringLiteral(" AS tags,"),
            QStringLiteral("COALESCE(d.draft_text, '') AS body,"),
            QStringLiteral("d.updated_at AS updated_at"),
            QStringLiteral("FROM dialogs d"),
            QStringLiteral("JOIN conversations c ON c.id = d.conversation_id"),
            QStringLiteral("JOIN projects p ON p.id = c.project_id"),
            QStringLiteral("WHERE 1"),
        };
        VisibleDialogFilter::appendTo(lines);
        SearchScope::appendFilter(lines, 1, 2);
        return joinSqlLines(lines);
    }();
    return sql;
}

} // namespace

std::vector<DialogSearchResult> DialogRegexSearch::dialogHits(SqliteConnection& connection,
                                                              const QRegularExpression& expression,
                                                              const SearchScope& scope,
                                                              const SearchCancellation& cancellation)
{
    std::vector<RankedSearchHit> hits;
    SearchRowStepper::step(
        connection, visibleDialogsSql(), {scope.projectValue(), scope.conversationIdsValue()},
        [&](const ResultRowReader& reader) {
            // Columns are looked up by name here, ahead of the rows, so the function returned
            // below works with plain positions.
            const int dialogId = reader.position(QStringLiteral("dialog_id"));
            const int conversationId = reader.position(QStringLiteral("conversation_id"));
            const int rawTitle = reader.position(QStringLiteral("conversation_title_raw"));
            const int displayTitle = reader.position(QStringLiteral("conversation_title_display"));
            const int status = reader.position(QStringLiteral("status"));
            const int projectName = reader.position(QStringLiteral("project_name"));
            const int tags = reader.position(QStringLiteral("tags"));
            const int body = reader.position(QStringLiteral("body"));
            const int updatedAt = reader.position(QStringLiteral("updated_at"));
            // The positions are copied because they are locals of the outer function, which has
            // returned when rows are read. The counter lives in the returned function and carries
            // on from row to row.
            return [&, dialogId, conversationId, rawTitle, displayTitle, status, projectName, tags, body, updatedAt,
                    examined = 0]() mutable {
                // Looks at rows 256, 512 and so on; a pass of 255 rows gets its only look after
                // the last row.
                if (++examined % kScanPageSize == 0) {
                    cancellation.throwIfCancelled();
                }
                struct Field {
                    const char16_t* label;
                    int column;
                };
                // The number serves twice: as the index into `columns`, and as the field's rank in
                // the hit, where the body's 0 is the lowest. The body has no label, so its excerpt
                // is shown without one.
                static constexpr Field fields[] = {{nullptr, 0}, {u"Task", 1}, {u"Tags", 2}, {u"Project", 3}};
                const int columns[] = {body, rawTitle, tags, projectName};
                for (const Field& field : fields) {
                    const QString text = reader.text(columns[field.column]);
                    // An expression that can match nothing at all, such as a*, still counts: on
                    // "bbb" it matches at 0 with start and end equal. An invalid expression has no
                    // match in any field, so it gives no hits.
                    const QRegularExpressionMatch match = expression.match(text);
                    if (!match.hasMatch()) {
                        continue;
                    }
                    const int start = static_cast<int>(match.capturedStart());
                    const int end = static_cast<int>(match.capturedEnd());
                    QString preview = field.label
                                          ? SearchExcerpt::labeled(QString::fromUtf16(field.label), text, start, end)
                                          : SearchExcerpt::excerpt(text, start, end);
                    // The search ran on the raw title, while the hit carries the display title.
                    hits.push_back({{reader.text(dialogId), reader.text(conversationId), reader.text(displayTitle),
                                     reader.text(status), reader.text(projectName), std::move(preview)},
                                    field.column,
                                    start,
                                    reader.integer(updatedAt)});
                    // One hit per prompt, from the earliest field: a match at 4 in the title and
                    // at 0 in the tags gives field 1, start 4.
                    break;
                }
                return true;
            };
        });
    // Covers the rows since the last full page, before any time goes into sorting.
    cancellation.throwIfCancelled();
    return RankedSearchHit::inRankOrder(std::move(hits));
}

} // namespace quillory
