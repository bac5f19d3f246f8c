/*
 * Finds tasks by their own texts rather than by their prompts' index rows: a list of candidates is
 * read first, then matched in memory, and the hits are ranked. Candidates come from the
 * connection's ConversationCandidateIndex if it has one, otherwise from SQL narrowed by up to four
 * folded words. That narrowing is only a coarse sieve; the matcher or the regular expression
 * decides what becomes a hit. A candidate's hasVisibleDialog sends it either to titleHits or to
 * the conversationOnly functions, not to both.
 */
#include "infrastructure/repositories/conversation_text_search.h"

#include "core/utils/search_case_folding.h"
#include "core/utils/search_excerpt.h"
#include "core/utils/workspace_search_matcher.h"
#include "infrastructure/repositories/conversation_candidate_index.h"
#include "infrastructure/repositories/ranked_search_hit.h"
#include "infrastructure/repositories/search_row_stepper.h"
#include "infrastructure/repositories/search_sql_pieces.h"
#include "infrastructure/repositories/sql_text.h"
#include "infrastructure/repositories/visible_dialog_filter.h"

#include <algorithm>

namespace quillory {
namespace {

// The read of the task candidates that must contain `wordCount` words: one fixed statement per
// count, so a row builds its folded texts only as often as there are words to look for.
QString buildCandidatesSql(int wordCount)
{
    QStringList lines = {
        QStringLiteral("SELECT c.id AS conversation_id,"),
        SearchSqlPieces::rawTitle() + QStringLiteral(" AS conversation_title_raw,"),
        SearchSqlPieces::displayTitle() + QStringLiteral(" AS conversation_title,"),
        QStringLiteral("COALESCE(c.task_notes, '') AS task_notes,"),
        SearchSqlPieces::status() + QStringLiteral(" AS status,"),
        QStringLiteral("p.name AS project_name,"),
        QStringLiteral("c.project_id AS project_id,"),
        QStringLiteral("c.updated_at AS updated_at,"),
        QStringLiteral("EXISTS (SELECT 1 FROM dialogs d WHERE d.conversation_id = c.id"),
    };
    // The EXISTS above is still open, so this exclusion applies to the prompts it looks for; the
    // closing parenthesis must come after it.
    VisibleDialogFilter::appendPendingDeleteExclusion(lines, QStringLiteral("dm"), QStringLiteral("dialog"),
                                                      QStringLiteral("d.id"));
    lines << QStringLiteral(") AS has_visible_dialog") << QStringLiteral("FROM conversations c")
          << QStringLiteral("JOIN projects p ON p.id = c.project_id") << QStringLiteral("WHERE c.archived_at IS NULL");
    // First, so the subqueries below run only for the tasks that pass.
    const QString haystack =
        QStringLiteral("lower(replace(replace(COALESCE(c.title, '') || ' ' || COALESCE(c.task_notes, '') || ' ' "
                       "|| p.name, '\u0130', 'i'), '\u212A', 'k'))");
    // Without its COALESCE calls the haystack would be null for a task with a null title or null
    // notes, and instr on null would drop the task even if the word stood in its other texts.
    for (int word = 0; word < wordCount; ++word) {
        // Parameters ?1 and ?2 belong to the scope filter below, so word 0 is bound as ?3 and a
        // fourth word as ?6. Unlike LIKE, instr gives % and _ in a word no special meaning.
        lines << QStringLiteral("AND instr(%1, ?%2) > 0").arg(haystack).arg(word + 3);
    }
    VisibleDialogFilter::appendPendingDeleteExclusion(lines, QStringLiteral("cm"), QStringLiteral("conversation"),
                                                      QStringLiteral("c.id"));
    VisibleDialogFilter::appendPendingDeleteExclusion(lines, QStringLiteral("pm"), QStringLiteral("project"),
                                                      QStringLiteral("c.project_id"));
    SearchScope::appendFilter(lines, 1, 2);
    return joinSqlLines(lines);
}

// Builds the statements for 0 to 4 words on the first call and keeps them. The count is also the
// index, so callers must stay in that range, as readCandidates does by clamping.
const QString& candidatesSql(int wordCount)
{
    static const QStringList statements = [] {
        QStringList all;
        for (int count = 0; count <= ConversationTextSearch::kPrefilterWords; ++count) {
            all << buildCandidatesSql(count);
        }
        return all;
    }();
    return statements.at(wordCount);
}

DialogSearchResult taskResult(const ConversationSearchCandidate& candidate, QString preview)
{
    return {std::nullopt,     candidate.id,          candidate.displayTitle,
            candidate.status, candidate.projectName, std::move(preview)};
}

// One text of a task with the label its excerpt gets. The text is borrowed from the candidate,
// which must outlive this record.
struct LabeledText {
    QString label;
    const QString* text;
};

// Title, notes and project name, in the order a task's own texts are tried.
std::vector<LabeledText> ownTexts(const ConversationSearchCandidate& candidate)
{
    // The position in this list also becomes the field rank of a hit: 0 for the title, 1 for the
    // notes, 2 for the project name. Reordering it also changes which text is previewed.
    return {{QStringLiteral("Task"), &candidate.rawTitle},
            {QStringLiteral("Task notes"), &candidate.taskNotes},
            {QStringLiteral("Project"), &candidate.projectName}};
}

} // namespace

// Folds each token, keeps the distinct ASCII ones and returns the longest four. From the tokens
// Fix, fix and parser it makes parser, fix.
QStringList ConversationTextSearch::prefilterWords(const QList<WorkspaceSearchChunk>& chunks)
{
    QStringList words;
    for (const WorkspaceSearchChunk& chunk : chunks) {
        for (const QString& token : chunk.tokens) {
            const QString folded = SearchCaseFolding::fold(token);
            const bool ascii =
                std::all_of(folded.begin(), folded.end(), [](QChar unit) { return unit.unicode() < 0x80; });
            // Leaving out a non-ASCII word only widens the read, since the matcher still tests it.
            // A duplicate would take one of the four places without narrowing anything.
            if (ascii && !words.contains(folded)) {
                words << folded;
            }
        }
    }
    // The longest words narrow the most.
    std::stable_sort(words.begin(), words.end(),
                     [](const QString& left, const QString& right) { return left.size() > right.size(); });
    return words.mid(0, kPrefilterWords);
}

// The words must already be folded, as prefilterWords returns them: the haystack is lower-cased
// and instr compares exactly, so Parser would find nothing where parser does. Words past the
// fourth are ignored, which lets more tasks through but loses none.
std::vector<ConversationSearchCandidate> ConversationTextSearch::readCandidates(SqliteConnection& connection,
                                                                                const SearchScope& scope,
                                                                                const QStringList& requiredWords)
{
    const int wordCount = static_cast<int>(std::min<qsizetype>(requiredWords.size(), kPrefilterWords));
    std::vector<SqlValue> parameters = {scope.projectValue(), scope.conversationIdsValue()};
    for (int word = 0; word < wordCount; ++word) {
        parameters.push_back(requiredWords.at(word));
    }
    std::vector<ConversationSearchCandidate> candidates;
    SearchRowStepper::step(
        connection, candidatesSql(wordCount), parameters, [&candidates](const ResultRowReader& reader) {
            const int id = reader.position(QStringLiteral("conversation_id"));
            const int rawTitle = reader.position(QStringLiteral("conversation_title_raw"));
            const int title = reader.position(QStringLiteral("conversation_title"));
            const int notes = reader.position(QStringLiteral("task_notes"));
            const int status = reader.position(QStringLiteral("status"));
            const int projectName = reader.position(QStringLiteral("project_name"));
            const int projectId = reader.position(QStringLiteral("project_id"));
            const int updatedAt = reader.position(QStringLiteral("updated_at"));
            const int hasVisibleDialog = reader.position(QStringLiteral("has_visible_dialog"));
            return [&, id, rawTitle, title, notes, status, projectName, projectId, updatedAt, hasVisibleDialog] {
                // The values follow the declaration order of ConversationSearchCandidate. Seven of
                // its fields are strings, so two swapped values would still compile.
                candidates.push_back({reader.text(id), reader.text(rawTitle), reader.text(title), reader.text(notes),
                                      reader.text(status), reader.text(projectName), reader.text(projectId),
                                      reader.integer(updatedAt), reader.boolean(hasVisibleDialog)});
                return true;
            };
        });
    return candidates;
}

std::vector<ConversationSearchCandidate> ConversationTextSearch::candidates(SqliteConnection& connection,
                                                                            const SearchScope& scope,
                                                                            const QList<WorkspaceSearchChunk>& chunks)
{
    if (const ConversationCandidateIndex* index = ConversationCandidateIndex::current(connection)) {
        return index->candidates(scope, chunks);
    }
    return readCandidates(connection, scope, prefilterWords(chunks));
}

std::vector<ConversationSearchCandidate>
ConversationTextSearch::candidatesWithoutVisiblePrompt(SqliteConnection& connection, const SearchScope& scope)
{
    if (const ConversationCandidateIndex* index = ConversationCandidateIndex::current(connection)) {
        return index->withoutVisiblePrompt(scope);
    }
    // With no words to narrow by, this also returns tasks that do have a visible prompt.
    // conversationOnlyRegexHits skips them by hasVisibleDialog, so that check has to stay.
    return readCandidates(connection, scope);
}

std::vector<DialogSearchResult>
ConversationTextSearch::titleHits(const std::vector<ConversationSearchCandidate>& candidates,
                                  const QList<WorkspaceSearchChunk>& chunks, bool caseSensitive, bool wholeWord,
                                  const QSet<QString>& excluded)
{
    std::vector<RankedSearchHit> hits;
    if (chunks.isEmpty()) {
        return {};
    }
    for (const ConversationSearchCandidate& candidate : candidates) {
        // Only the raw title is matched, so a task whose raw title is empty is passed over
        // whatever its display title shows.
        if (!candidate.hasVisibleDialog || excluded.contains(candidate.id) || candidate.rawTitle.isEmpty()) {
            continue;
        }
        const WorkspaceSearchableField title = WorkspaceSearchMatcher::field(candidate.rawTitle);
        if (!WorkspaceSearchMatcher::matchesAllChunks({title}, chunks, caseSensitive, wholeWord)) {
            continue;
        }
        // The dereference relies on the check above having accepted this same title, so both calls
        // must keep the same chunks and flags.
        const SearchTextRange match =
            *WorkspaceSearchMatcher::findBestFieldMatch(title, chunks, caseSensitive, wholeWord);
        hits.push_back({taskResult(candidate, SearchExcerpt::labeled(QStringLiteral("Task"), candidate.rawTitle,
                                                                     match.start, match.end)),
                        0, match.start, candidate.updatedAt});
    }
    return RankedSearchHit::inRankOrder(std::move(hits));
}

std::vector<DialogSearchResult>
ConversationTextSearch::conversationOnlyHits(const std::vector<ConversationSearchCandidate>& candidates,
                                             const QList<WorkspaceSearchChunk>& chunks, bool caseSensitive,
                                             bool wholeWord)
{
    std::vector<RankedSearchHit> hits;
    if (chunks.isEmpty()) {
        return {};
    }
    for (const ConversationSearchCandidate& candidate : candidates) {
        if (candidate.hasVisibleDialog) {
            continue;
        }
        const std::vector<LabeledText> texts = ownTexts(candidate);
        // Built in step with texts: one index serves both lists below, for the label, the text and
        // the field rank.
        QList<WorkspaceSearchableField> fields;
        for (const LabeledText& text : texts) {
            fields.append(WorkspaceSearchMatcher::field(*text.text));
        }
        // All three fields are offered together, so a task passes with one chunk in its title and
        // another in its notes.
        if (!WorkspaceSearchMatcher::matchesAllChunks(fields, chunks, caseSensitive, wholeWord)) {
            continue;
        }
        for (int index = 0; index < fields.size(); ++index) {
            const std::optional<SearchTextRange> match =
                WorkspaceSearchMatcher::findBestFieldMatch(fields.at(index), chunks, caseSensitive, wholeWord);
            if (match) {
                hits.push_back(
                    {taskResult(candidate, SearchExcerpt::labeled(texts.at(index).label, *texts.at(index).text,
                                                                  match->start, match->end)),
                     index, match->start, candidate.updatedAt});
                break;
            }
        }
    }
    return RankedSearchHit::inRankOrder(std::move(hits));
}

// Tries the expression on each text separately, so a match cannot span title and notes, and the
// first text that matches gives the task's only hit. An invalid expression matches nothing,
// whereas one that accepts empty text, such as x*, hits each task without a visible prompt at
// position 0 of its title.
std::vector<DialogSearchResult>
ConversationTextSearch::conversationOnlyRegexHits(const std::vector<ConversationSearchCandidate>& candidates,
                                                  const QRegularExpression& expression)
{
    std::vector<RankedSearchHit> hits;
    for (const ConversationSearchCandidate& candidate : candidates) {
        if (candidate.hasVisibleDialog) {
            continue;
        }
        const std::vector<LabeledText> texts = ownTexts(candidate);
        for (int index = 0; index < static_cast<int>(texts.size()); ++index) {
            const QRegularExpressionMatch match = expression.match(*texts.at(index).text);
            if (match.hasMatch()) {
                // Offsets of the whole match, not of a group: parser in Fix parser gives start 4
                // and end 10.
                const int start = static_cast<int>(match.capturedStart());
                hits.push_back(
                    {taskResult(candidate, SearchExcerpt::labeled(texts.at(index).label, *texts.at(index).text, start,
                                                                  static_cast<int>(match.capturedEnd()))),
                     index, start, candidate.updatedAt});
                break;
            }
        }
    }
    return RankedSearchHit::inRankOrder(std::move(hits));
}

} // namespace quillory
