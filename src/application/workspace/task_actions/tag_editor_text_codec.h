#pragma once

#include <QString>
#include <QStringList>

namespace quillory {

// The one-line form in which the tag editor shows a prompt's tags: comma-separated, one blank
// after each comma. Reading it back, a line break separates names like a comma does.
class TagEditorTextCodec {
public:
    TagEditorTextCodec() = delete;

    // Each name in comparable form, empty ones left out, joined with ", ".
    static QString format(const QStringList& names);
    // The names in the order typed, in comparable form, without empty pieces. Letter case stays
    // and duplicates stay: the editor keeps the first of names that compare equal.
    static QStringList parse(const QString& text);
};

} // namespace quillory
