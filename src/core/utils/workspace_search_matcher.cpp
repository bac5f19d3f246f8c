/*
 * Finds search-box queries in text held in memory and reports them as ranges of UTF-16 units.
 * searchChunks() and field() both take their words from tokenize(), so query and text are compared
 * under one definition of a word. chunkMatches() makes that comparison and passes chunks without
 * words to literalMatches(). The single-match methods ask it for the first range only, while
 * findAllMatches() gathers every range and has separate paths for regular expressions and queries
 * without words. parseMarkedText() stands apart: it turns marked previews into plain text and
 * ranges.
 */
#include "core/utils/workspace_search_matcher.h"

#include "core/utils/search_case_folding.h"
#include "core/utils/search_regex.h"
#include "core/utils/search_word_characters.h"
#include "core/utils/text_normalizer.h"

#include <QRegularExpressionMatchIterator>

#include <algorithm>

namespace quillory {
namespace {

const QString kOpenMark = QStringLiteral("<mark>");
const QString kCloseMark = QStringLiteral("</mark>");

} // namespace

// Steps by whole code points, so a surrogate pair is tested as one character and no span starts or
// ends inside it. Spans count UTF-16 units with an exclusive end: a word on units 4 and 5 has
// start 4 and end 6.
QList<WorkspaceSearchTokenSpan> WorkspaceSearchMatcher::tokenize(const QString& text)
{
    QList<WorkspaceSearchTokenSpan> tokens;
    qsizetype position = 0;
    const qsizetype length = text.size();
    while (position < length) {
        if (!SearchWordCharacters::startsWordCharacter(text, position)) {
            position += SearchWordCharacters::codePointLength(text, position);
            continue;
        }
        const qsizetype start = position;
        while (position < length && SearchWordCharacters::startsWordCharacter(text, position)) {
            position += SearchWordCharacters::codePointLength(text, position);
        }
        tokens.append({text.mid(start, position - start), static_cast<int>(start), static_cast<int>(position)});
    }
    return tokens;
}

QList<WorkspaceSearchChunk> WorkspaceSearchMatcher::searchChunks(const QString& query)
{
    const QString comparable = TextNormalizer::normalizeComparableText(query);
    QList<WorkspaceSearchChunk> chunks;
    qsizetype position = 0;
    while (position < comparable.size()) {
        // Splitting on the trimming set rather than on a plain space matters for U+0085, which the
        // collapsing step leaves inside the comparable text.
        while (position < comparable.size() && TextNormalizer::isTrimmedWhiteSpace(comparable.at(position).unicode())) {
            ++position;
        }
        const qsizetype start = position;
        while (position < comparable.size() &&
               !TextNormalizer::isTrimmedWhiteSpace(comparable.at(position).unicode())) {
            ++position;
        }
        if (position > start) {
            const QString piece = comparable.mid(start, position - start);
            QStringList words;
            for (const WorkspaceSearchTokenSpan& token : tokenize(piece)) {
                words << token.text;
            }
            // The piece is kept beside its words because chunkMatches() searches for it literally
            // when there are none.
            chunks.append({piece, words});
        }
    }
    return chunks;
}

bool WorkspaceSearchMatcher::usesTokenMatching(const QString& query)
{
    return SearchWordCharacters::containsWordCharacter(query);
}

bool WorkspaceSearchMatcher::hasQuotedTokenQuery(const QString& query)
{
    // A query made only of quotes and other non-word characters does not count, so it can still be
    // searched literally.
    return query.contains(QLatin1Char('"')) && usesTokenMatching(query);
}

int WorkspaceSearchMatcher::indexOfText(const QString& text, const QString& query, bool caseSensitive)
{
    // Unlike literalMatches(), this does not reject an empty query, which QString::indexOf() finds
    // at position 0.
    return static_cast<int>(SearchCaseFolding::foldUnless(caseSensitive, text)
                                .indexOf(SearchCaseFolding::foldUnless(caseSensitive, query)));
}

QList<SearchTextRange> WorkspaceSearchMatcher::literalMatches(const QString& text, const QString& query,
                                                              bool caseSensitive, bool firstOnly)
{
    QList<SearchTextRange> ranges;
    // An empty needle would be found at every position, so it is refused before the scan.
    if (text.isEmpty() || query.isEmpty() || query.size() > text.size()) {
        return ranges;
    }
    const QString source = SearchCaseFolding::foldUnless(caseSensitive, text);
    const QString needle = SearchCaseFolding::foldUnless(caseSensitive, query);
    qsizetype from = 0;
    while (from <= source.size() - needle.size()) {
        const qsizetype found = source.indexOf(needle, from);
        if (found < 0) {
            break;
        }
        ranges.append({static_cast<int>(found), static_cast<int>(found + needle.size())});
        if (firstOnly) {
            break;
        }
        // One unit further, so overlapping occurrences are found as well: "aa" in "aaa" gives 0-2
        // and 1-3.
        from = found + 1;
    }
    return ranges;
}

QList<SearchTextRange> WorkspaceSearchMatcher::chunkMatches(const WorkspaceSearchableField& field,
                                                            const WorkspaceSearchChunk& chunk, bool caseSensitive,
                                                            bool wholeWord, bool firstOnly)
{
    if (chunk.text.isEmpty()) {
        return {};
    }
    if (chunk.tokens.isEmpty()) {
        return literalMatches(field.text, chunk.text, caseSensitive, firstOnly);
    }
    const qsizetype wordCount = chunk.tokens.size();
    const qsizetype tokenCount = field.tokens.size();
    // Returns before the whole text is folded when it has too few words to match.
    if (tokenCount < wordCount) {
        return {};
    }
    // Folding keeps lengths, so the folded text's tokens lie where the original's do.
    const QString source = SearchCaseFolding::foldUnless(caseSensitive, field.text);
    QStringList words;
    words.reserve(wordCount);
    for (const QString& word : chunk.tokens) {
        words << SearchCaseFolding::foldUnless(caseSensitive, word);
    }
    QList<SearchTextRange> ranges;
    // Tries every run of wordCount neighbouring words. Only the words are compared, so whatever
    // separates them in the text or in the chunk plays no part.
    for (qsizetype first = 0; first + wordCount <= tokenCount; ++first) {
        bool matches = true;
        for (qsizetype offset = 0; offset < wordCount && matches; ++offset) {
            const WorkspaceSearchTokenSpan& token = field.tokens.at(first + offset);
            // The word is cut from the folded text by its span, since token.text still has its
            // original case.
            const QStringView tokenText = QStringView(source).mid(token.start, token.end - token.start);
            const bool last = offset == wordCount - 1;
            matches = (!last || wholeWord) ? tokenText == words.at(offset) : tokenText.startsWith(words.at(offset));
        }
        if (!matches) {
            continue;
        }
        const WorkspaceSearchTokenSpan& lastToken = field.tokens.at(first + wordCount - 1);
        // A prefix match ends where the typed part ends. For the words "foo" and "bar" against
        // "foo" at 0-3 and "barbaz" at 4-10, the range is 0-7, or none in whole-word mode.
        const int end = wholeWord ? lastToken.end : lastToken.start + static_cast<int>(words.last().size());
        ranges.append({field.tokens.at(first).start, end});
        if (firstOnly) {
            break;
        }
    }
    return ranges;
}

std::optional<SearchTextRange> WorkspaceSearchMatcher::findChunkMatch(const WorkspaceSearchableField& field,
                                                                      const WorkspaceSearchChunk& chunk,
                                                                      bool caseSensitive, bool wholeWord)
{
    // Runs are tried from left to right, so the first range found is also the chunk's earliest and
    // the scan can stop there.
    const QList<SearchTextRange> ranges = chunkMatches(field, chunk, caseSensitive, wholeWord, true);
    if (ranges.isEmpty()) {
        return std::nullopt;
    }
    return ranges.front();
}

std::optional<SearchTextRange> WorkspaceSearchMatcher::findBestFieldMatch(const WorkspaceSearchableField& field,
                                                                          const QList<WorkspaceSearchChunk>& chunks,
                                                                          bool caseSensitive, bool wholeWord)
{
    std::optional<SearchTextRange> best;
    for (const WorkspaceSearchChunk& chunk : chunks) {
        const std::optional<SearchTextRange> match = findChunkMatch(field, chunk, caseSensitive, wholeWord);
        if (match && (!best || match->start < best->start)) {
            best = match;
        }
    }
    return best;
}

bool WorkspaceSearchMatcher::matchesAllChunks(const QList<WorkspaceSearchableField>& fields,
                                              const QList<WorkspaceSearchChunk>& chunks, bool caseSensitive,
                                              bool wholeWord)
{
    // Different chunks may match in different fields. With no chunks the result is true, whatever
    // the fields; with chunks but no fields it is false.
    return std::all_of(chunks.begin(), chunks.end(), [&](const WorkspaceSearchChunk& chunk) {
        return std::any_of(fields.begin(), fields.end(), [&](const WorkspaceSearchableField& field) {
            return findChunkMatch(field, chunk, caseSensitive, wholeWord).has_value();
        });
    });
}

QList<SearchTextRange> WorkspaceSearchMatcher::findAllMatches(const QString& text,
                                                              const WorkspaceSearchMatchOptions& options,
                                                              const QString& query)
{
    const QString normalized = TextNormalizer::normalizeSearchText(query);
    // The quote test comes before the choice of mode, so it applies to regular expressions too.
    if (normalized.isEmpty() || text.isEmpty() || hasQuotedTokenQuery(normalized)) {
        return {};
    }
    QList<SearchTextRange> ranges;
    if (options.regex) {
        const std::optional<QRegularExpression> expression = SearchRegex::compile(normalized, options.caseSensitive);
        // An expression that does not compile gives the same empty list as one without matches.
        if (!expression) {
            return {};
        }
        QRegularExpressionMatchIterator matches = expression->globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            if (match.capturedLength() > 0) {
                ranges.append({static_cast<int>(match.capturedStart()), static_cast<int>(match.capturedEnd())});
            }
        }
        return ranges;
    }
    // Without a word character the query is not split: it is searched as one string, inner white
    // space included.
    if (!usesTokenMatching(normalized)) {
        return literalMatches(text, normalized, options.caseSensitive, false);
    }
    const WorkspaceSearchableField searchable = field(text);
    for (const WorkspaceSearchChunk& chunk : searchChunks(normalized)) {
        ranges.append(chunkMatches(searchable, chunk, options.caseSensitive, options.wholeWord, false));
    }
    // Chunks are matched one after another, so their ranges come out of order, and a query that
    // repeats a word yields the same range twice. Sorting comes first because std::unique only
    // drops equal neighbours. Overlapping but different ranges both stay.
    std::sort(ranges.begin(), ranges.end());
    ranges.erase(std::unique(ranges.begin(), ranges.end()), ranges.end());
    return ranges;
}

WorkspaceSearchMarkedText WorkspaceSearchMatcher::parseMarkedText(const QString& preview)
{
    if (!preview.contains(kOpenMark) && !preview.contains(kCloseMark)) {
        return {preview, {}};
    }
    // Ranges are measured in the text built so far, not in the preview, so removed marks do not
    // shift them: a 7-unit opening tag in front of "bc" in "abcd" still gives 1-3.
    WorkspaceSearchMarkedText marked;
    marked.text.reserve(preview.size());
    // -1 while no range is open (an optional trips GCC's maybe-uninitialized check at -O3).
    int open = -1;
    qsizetype position = 0;
    while (position < preview.size()) {
        if (QStringView(preview).mid(position).startsWith(kOpenMark)) {
            // A second opening mark inside an open range is removed without moving the start.
            if (open < 0) {
                open = static_cast<int>(marked.text.size());
            }
            position += kOpenMark.size();
        } else if (QStringView(preview).mid(position).startsWith(kCloseMark)) {
            const int length = static_cast<int>(marked.text.size());
            // A closing mark without an opening one, or right after it, adds no range; the mark
            // itself is still removed.
            if (open >= 0 && length > open) {
                marked.ranges.append({open, length});
            }
            open = -1;
            position += kCloseMark.size();
        } else {
            // Everything before the next "<" is text; copied as one run.
            qsizetype next = preview.indexOf(QLatin1Char('<'), position + 1);
            // The search began one unit further on, so a "<" that starts no mark is copied as text
            // and the loop always advances.
            if (next < 0) {
                next = preview.size();
            }
            marked.text.append(QStringView(preview).mid(position, next - position));
            position = next;
        }
    }
    const int length = static_cast<int>(marked.text.size());
    // A range still open at the end of the preview runs to the end of the text.
    if (open >= 0 && length > open) {
        marked.ranges.append({open, length});
    }
    return marked;
}

} // namespace quillory
