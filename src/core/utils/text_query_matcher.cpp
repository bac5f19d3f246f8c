/*
 * Turns a find query into ranges of UTF-16 units in the given text. findMatches() first normalizes
 * the query, then takes one of two paths: a regular expression run over the unchanged text, or a
 * literal scan over folded copies whose hits are filtered by isWholeWordMatch(). No state is kept
 * between calls.
 */
#include "core/utils/text_query_matcher.h"

#include "core/utils/search_case_folding.h"
#include "core/utils/search_regex.h"
#include "core/utils/search_word_characters.h"
#include "core/utils/text_normalizer.h"

#include <QRegularExpressionMatchIterator>

namespace quillory {
namespace {

// Judged on the original text: folding keeps lengths, so the occurrence lies at the same units.
bool isWholeWordMatch(const QString& text, qsizetype start, qsizetype end)
{
    // Only the characters just outside the occurrence are tested; the occurrence itself need not
    // consist of word characters.
    return !SearchWordCharacters::endsWordCharacter(text, start) &&
           !SearchWordCharacters::startsWordCharacter(text, end);
}

} // namespace

TextQueryMatchResult TextQueryMatcher::findMatches(const QString& text, const TextQueryMatchOptions& options,
                                                   const QString& query)
{
    const QString pattern = TextNormalizer::normalizeSearchText(query);
    TextQueryMatchResult result;
    if (pattern.isEmpty()) {
        return result;
    }
    if (options.regex) {
        const std::optional<QRegularExpression> expression = SearchRegex::compile(pattern, options.caseSensitive);
        // The error is set only here, so a caller can tell a broken expression from one that found
        // nothing.
        if (!expression) {
            result.error = invalidRegexError;
            return result;
        }
        QRegularExpressionMatchIterator matches = expression->globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            // An expression such as "a*" also matches the empty string between characters; those
            // matches have no range to show and are dropped.
            if (match.capturedLength() > 0) {
                result.ranges.append({static_cast<int>(match.capturedStart()), static_cast<int>(match.capturedEnd())});
            }
        }
        return result;
    }
    if (text.isEmpty() || text.size() < pattern.size()) {
        return result;
    }
    const QString source = SearchCaseFolding::foldUnless(options.caseSensitive, text);
    const QString needle = SearchCaseFolding::foldUnless(options.caseSensitive, pattern);
    qsizetype from = 0;
    while (from <= source.size() - needle.size()) {
        const qsizetype found = source.indexOf(needle, from);
        if (found < 0) {
            break;
        }
        const qsizetype end = found + needle.size();
        if (!options.wholeWord || isWholeWordMatch(text, found, end)) {
            result.ranges.append({static_cast<int>(found), static_cast<int>(end)});
        }
        // Moving one unit, not the needle's length, keeps overlaps: "aa" in "aaa" gives 0-2 and
        // 1-3.
        from = found + 1;
    }
    return result;
}

} // namespace quillory
