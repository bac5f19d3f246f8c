#pragma once

#include <QString>

namespace quillory {

// The case-insensitive form of search texts: every code point lower-cased by its simple (one to
// one) mapping, so the folded text has exactly the length of the original and a match found in
// it is the same range of the original. QString::toLower applies the full mappings, which change
// lengths ("İ" becomes "i" and a combining dot) and would shift every later offset; "İ" folds to "i".
class SearchCaseFolding {
public:
    SearchCaseFolding() = delete;

    static QString fold(const QString& text);
    // fold(text) when `caseSensitive` is false, else the text itself.
    static QString foldUnless(bool caseSensitive, const QString& text) { return caseSensitive ? text : fold(text); }
};

} // namespace quillory
