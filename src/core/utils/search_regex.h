#pragma once

#include <QRegularExpression>
#include <QString>

#include <optional>

namespace quillory {

// The regular-expression dialect of every search: multi-line (^ and $ at each line), the dot
// matches line breaks, case-insensitive unless asked otherwise. The engine is PCRE2, but users
// write the expressions they know from browsers and editors, so it is brought to that dialect
// where they would notice: a lone CR ends a line as LF and CR LF do, \d \w and \b are ASCII, and
// \s also takes the Unicode spaces (no-break space, the em space and the like). Case folding
// covers every script. docs/architecture.md lists what still differs.
class SearchRegex {
public:
    SearchRegex() = delete;

    // None when the pattern does not compile.
    static std::optional<QRegularExpression> compile(const QString& pattern, bool caseSensitive);
    // A pattern that matches `text` character for character.
    static QRegularExpression literal(const QString& text, bool caseSensitive);
    // The pattern as the engine gets it: the line-break convention up front and every \s and \S
    // outside a character class (and \s inside one) widened to the Unicode spaces.
    static QString translated(const QString& pattern);
};

} // namespace quillory
