#pragma once

#include <QRegularExpression>
#include <QString>

#include <optional>

namespace quillory {

// The regular-expression dialect of every search: multi-line (^ and $ at each line), the dot
// matches line breaks, Unicode classes, case-insensitive unless asked otherwise.
class SearchRegex {
public:
    SearchRegex() = delete;

    // None when the pattern does not compile.
    static std::optional<QRegularExpression> compile(const QString& pattern, bool caseSensitive);
    // A pattern that matches `text` character for character.
    static QRegularExpression literal(const QString& text, bool caseSensitive);
};

} // namespace quillory
