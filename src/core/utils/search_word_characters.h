#pragma once

#include <QString>

namespace quillory {

// The word characters of search: letters and digits of any script (Unicode categories L and N)
// and the underscore. Surrogate pairs are read as one code point, so a letter outside the Basic
// Multilingual Plane is a word character too.
class SearchWordCharacters {
public:
    SearchWordCharacters() = delete;

    static bool isWordCodePoint(char32_t codePoint);
    // Whether the code point that starts at `position` is a word character.
    static bool startsWordCharacter(const QString& text, qsizetype position);
    // Whether the code point that ends just before `position` is a word character.
    static bool endsWordCharacter(const QString& text, qsizetype position);
    static bool containsWordCharacter(const QString& text);
    // The length in units of the code point at `position` (2 for a surrogate pair, else 1).
    static int codePointLength(const QString& text, qsizetype position);
    static char32_t codePointAt(const QString& text, qsizetype position);
};

} // namespace quillory
