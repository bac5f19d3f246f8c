#pragma once

#include <QString>
#include <QStringView>

namespace quillory {

// The forms in which user text is compared, searched, keyed and previewed. Stored keys (tag and
// project names, task previews) are built with these rules, so they must never change.
class TextNormalizer {
public:
    TextNormalizer() = delete;

    static constexpr int kDefaultPreviewLength = 160;

    // CR LF becomes LF, then both ends are trimmed. Inner line breaks and lone CRs stay.
    static QString normalizeSearchText(const QString& text);
    // The search form with every white-space run collapsed to one space, trimmed again.
    static QString normalizeComparableText(const QString& text);
    static bool hasMeaningfulText(QStringView text);
    // The comparable form lower-cased without regard to locale: the key of tags and projects.
    static QString normalizeTagName(const QString& name);
    // The comparable form cut to `maxLength` UTF-16 units with a trailing "..." when longer.
    // A cut never splits a surrogate pair: it then keeps one unit less.
    static QString previewText(const QString& text, int maxLength = kDefaultPreviewLength);

    // The trimming set: U+0009-U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028,
    // U+2029, U+202F, U+205F, U+3000 and U+FEFF. QChar::isSpace and \s both differ from it.
    static bool isTrimmedWhiteSpace(char16_t unit);
    // The collapsing set: the trimming set without U+0085.
    static bool isCollapsedWhiteSpace(char16_t unit);
    static QString trim(const QString& text);
    // Where a cut at `position` would split a surrogate pair, the position one unit earlier.
    static int safeCutPosition(const QString& text, int position);

private:
    // The comparable text before its last trim, read only until it holds more than `limit` units
    // and ends in one the trim keeps: then the comparable text is known to be longer than `limit`.
    static QString comparableStart(const QString& text, qsizetype limit);
};

} // namespace quillory
