/*
 * Turns one query into at most kMaxHits snippet hits by choosing one of three ways to search.
 * search() normalizes the query first, and the helpers work on that normalized text alone. A query
 * without token matching scans recently updated rows; other queries go through the full-text
 * index, with case checked row by row in C++ when it matters. Each helper gives SearchRowStepper a
 * statement, its bound values and a callback that resolves column positions and returns the
 * function run for a row. That function's bool result says whether stepping goes on.
 */
#include "infrastructure/repositories/snippet_text_search.h"

#include "core/utils/search_excerpt.h"
#include "core/utils/text_normalizer.h"
#include "core/utils/workspace_search_matcher.h"
#include "infrastructure/repositories/full_text_query.h"
#include "infrastructure/repositories/search_row_stepper.h"

namespace quillory {
namespace {

// Candidate rows between two cancellation checks in caseSensitiveHits().
constexpr int kSnippetCandidatePageSize = 64;
// Caps the rows read, not the hits: a literal match in the 65th most recently updated snippet is
// not found.
constexpr int kLiteralScanLimit = 64;

// bm25() gives better matches lower values, so the ascending order puts the best first. Its
// weights follow the index's column order: column 0 adds nothing, and column 1 counts 2.5 times as
// much as column 2 (3.0 against 1.2). The preview is cut from column 2, at most 18 tokens long.
const QString kRankedSql = QStringLiteral("SELECT f.snippet_id AS snippet_id, s.title AS title,\n"
                                          "snippet(snippet_fts, 2, '<mark>', '</mark>', ' \u2026 ', 18) AS preview\n"
                                          "FROM snippet_fts f JOIN snippets s ON s.id = f.snippet_id\n"
                                          "WHERE snippet_fts MATCH ?1\n"
                                          "ORDER BY bm25(snippet_fts, 0.0, 3.0, 1.2)\n"
                                          "LIMIT ?2\n");
// Has no LIMIT because the case check drops rows afterwards; a limit here could use up its rows on
// candidates of the wrong case and miss later matches. The content comes from the snippets table,
// so the matcher sees the stored text, with NULL read as empty.
const QString kCandidatesSql = QStringLiteral("SELECT f.snippet_id AS snippet_id, s.title AS title,\n"
                                              "COALESCE(s.content, '') AS content\n"
                                              "FROM snippet_fts f JOIN snippets s ON s.id = f.snippet_id\n"
                                              "WHERE snippet_fts MATCH ?1\n"
                                              "ORDER BY bm25(snippet_fts, 0.0, 3.0, 1.2)\n");
const QString kRecentSql =
    QStringLiteral("SELECT id, title, COALESCE(content, '') AS content FROM snippets WHERE archived_at IS NULL\n"
                   "ORDER BY updated_at DESC LIMIT ?1\n");

std::vector<SnippetSearchResult> rankedHits(SqliteConnection& connection, const QString& query, bool wholeWord)
{
    std::vector<SnippetSearchResult> hits;
    SearchRowStepper::step(
        connection, kRankedSql,
        {FullTextQuery::expression(query, wholeWord), static_cast<qint64>(SnippetTextSearch::kMaxHits)},
        [&hits](const ResultRowReader& reader) {
            const int id = reader.position(QStringLiteral("snippet_id"));
            const int title = reader.position(QStringLiteral("title"));
            const int preview = reader.position(QStringLiteral("preview"));
            // The positions are captured by value because they are locals of the outer callback,
            // which has returned by the time rows are read. Returning true throughout is enough
            // here, since the statement's LIMIT already caps the hits.
            return [&, id, title, preview] {
                hits.push_back({reader.text(id), reader.text(title), reader.text(preview)});
                return true;
            };
        });
    return hits;
}

std::vector<SnippetSearchResult> caseSensitiveHits(SqliteConnection& connection, const QString& query, bool wholeWord,
                                                   const SearchCancellation& cancellation)
{
    std::vector<SnippetSearchResult> hits;
    const QList<WorkspaceSearchChunk> chunks = WorkspaceSearchMatcher::searchChunks(query);
    // Without chunks there is nothing to compare with case, so the statement is not run.
    if (chunks.isEmpty()) {
        return hits;
    }
    SearchRowStepper::step(
        connection, kCandidatesSql, {FullTextQuery::expression(query, wholeWord)}, [&](const ResultRowReader& reader) {
            const int id = reader.position(QStringLiteral("snippet_id"));
            const int title = reader.position(QStringLiteral("title"));
            const int content = reader.position(QStringLiteral("content"));
            // The counter lives in the row function itself, hence mutable. With 130 candidates,
            // cancellation is checked at rows 64 and 128; a run of fewer than 64 rows is not
            // interrupted here.
            return [&, id, title, content, examined = 0]() mutable {
                if (++examined % kSnippetCandidatePageSize == 0) {
                    cancellation.throwIfCancelled();
                }
                const QString titleText = reader.text(title);
                // The order matters below: index 0 is the content and index 1 the title.
                const QList<WorkspaceSearchableField> fields = {WorkspaceSearchMatcher::field(reader.text(content)),
                                                                WorkspaceSearchMatcher::field(titleText)};
                // The index statement is not told about case, so this test decides whether a
                // candidate is a hit. A rejected row returns true: it does not count toward
                // kMaxHits, and stepping goes on.
                if (!WorkspaceSearchMatcher::matchesAllChunks(fields, chunks, true, wholeWord)) {
                    return true;
                }
                QString preview;
                // The preview prefers the content and falls back to the title. If neither field
                // yields a best match, the row still becomes a hit, with an empty preview.
                if (const auto match =
                        WorkspaceSearchMatcher::findBestFieldMatch(fields.at(0), chunks, true, wholeWord)) {
                    preview = SearchExcerpt::excerpt(fields.at(0).text, match->start, match->end);
                } else if (const auto titleMatch =
                               WorkspaceSearchMatcher::findBestFieldMatch(fields.at(1), chunks, true, wholeWord)) {
                    preview = SearchExcerpt::excerpt(titleText, titleMatch->start, titleMatch->end,
                                                     SearchExcerpt::kLabeledLeadingContext,
                                                     SearchExcerpt::kLabeledTrailingContext);
                }
                hits.push_back({reader.text(id), titleText, preview});
                // The 15th hit still asks for more rows; the 16th makes 16 < 16 false and ends the
                // scan.
                return static_cast<int>(hits.size()) < SnippetTextSearch::kMaxHits;
            };
        });
    return hits;
}

std::vector<SnippetSearchResult> literalHits(SqliteConnection& connection, const QString& query, bool caseSensitive)
{
    std::vector<SnippetSearchResult> hits;
    // The end of a match is its start plus this length: a two-character query found at 5 marks 5
    // to 7.
    const int length = static_cast<int>(query.size());
    SearchRowStepper::step(
        connection, kRecentSql, {static_cast<qint64>(kLiteralScanLimit)}, [&](const ResultRowReader& reader) {
            const int id = reader.position(QStringLiteral("id"));
            const int title = reader.position(QStringLiteral("title"));
            const int content = reader.position(QStringLiteral("content"));
            return [&, id, title, content] {
                const QString titleText = reader.text(title);
                QString preview;
                // The title is tried first here, unlike in the case-sensitive search, and the
                // content is read only when the title does not match. The label shows that the
                // excerpt comes from the title.
                if (const int at = WorkspaceSearchMatcher::indexOfText(titleText, query, caseSensitive); at >= 0) {
                    preview = SearchExcerpt::labeled(QStringLiteral("Title"), titleText, at, at + length);
                } else {
                    const QString contentText = reader.text(content);
                    const int inContent = WorkspaceSearchMatcher::indexOfText(contentText, query, caseSensitive);
                    if (inContent < 0) {
                        return true;
                    }
                    preview = SearchExcerpt::excerpt(contentText, inContent, inContent + length);
                }
                hits.push_back({reader.text(id), titleText, preview});
                return static_cast<int>(hits.size()) < SnippetTextSearch::kMaxHits;
            };
        });
    return hits;
}

} // namespace

std::vector<SnippetSearchResult> SnippetTextSearch::search(SqliteConnection& connection, const QString& query,
                                                           bool caseSensitive, bool wholeWord,
                                                           const SearchCancellation& cancellation)
{
    const QString comparable = TextNormalizer::normalizeComparableText(query);
    // Blank queries and those the matcher reports as quoted token queries end here without
    // touching the database.
    if (comparable.isEmpty() || WorkspaceSearchMatcher::hasQuotedTokenQuery(comparable)) {
        return {};
    }
    // This test must precede the case split, as both index searches build a full-text expression
    // from the query. Whole-word matching plays no part in the literal scan.
    if (!WorkspaceSearchMatcher::usesTokenMatching(comparable)) {
        return literalHits(connection, comparable, caseSensitive);
    }
    // Only this search receives the cancellation, since its statement has no row limit.
    if (caseSensitive) {
        return caseSensitiveHits(connection, comparable, wholeWord, cancellation);
    }
    return rankedHits(connection, comparable, wholeWord);
}

} // namespace quillory
