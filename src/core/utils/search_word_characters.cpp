/*
 * Classifies the code points of UTF-16 text, read forwards from a position or backwards from it,
 * and joins a surrogate pair into one code point before testing it. The two edge checks answer
 * false for positions with nothing to read, while codePointAt needs a valid index.
 */
#include "core/utils/search_word_characters.h"

namespace quillory {

bool SearchWordCharacters::isWordCodePoint(char32_t codePoint)
{
    return codePoint == U'_' || QChar::isLetterOrNumber(codePoint);
}

int SearchWordCharacters::codePointLength(const QString& text, qsizetype position)
{
    return position + 1 < text.size() && text.at(position).isHighSurrogate() && text.at(position + 1).isLowSurrogate()
               ? 2
               : 1;
}

char32_t SearchWordCharacters::codePointAt(const QString& text, qsizetype position)
{
    if (codePointLength(text, position) == 2) {
        return QChar::surrogateToUcs4(text.at(position), text.at(position + 1));
    }
    return text.at(position).unicode();
}

bool SearchWordCharacters::startsWordCharacter(const QString& text, qsizetype position)
{
    return position >= 0 && position < text.size() && isWordCodePoint(codePointAt(text, position));
}

bool SearchWordCharacters::endsWordCharacter(const QString& text, qsizetype position)
{
    if (position <= 0 || position > text.size()) {
        return false;
    }
    // With a pair in units 0 and 1, position 2 reads both halves, but position 1 sees a lone high
    // surrogate, which is no letter or digit.
    if (position >= 2 && text.at(position - 1).isLowSurrogate() && text.at(position - 2).isHighSurrogate()) {
        return isWordCodePoint(QChar::surrogateToUcs4(text.at(position - 2), text.at(position - 1)));
    }
    return isWordCodePoint(text.at(position - 1).unicode());
}

bool SearchWordCharacters::containsWordCharacter(const QString& text)
{
    // Steps by whole code points, so the low half of a pair is not tested alone.
    for (qsizetype position = 0; position < text.size(); position += codePointLength(text, position)) {
        if (isWordCodePoint(codePointAt(text, position))) {
            return true;
        }
    }
    return false;
}

} // namespace quillory
