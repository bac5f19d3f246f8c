#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QList>
#include <QString>

namespace quillory::testing {

// Whether the fonts draw every character of `text` in `font`, falling back as Qt does: a character
// none of them has shows as an empty box.
inline bool fontsDraw(const QString& text, const QFont& font)
{
    const QFontMetrics metrics(font);
    for (const char32_t character : text.toUcs4()) {
        if (!metrics.inFontUcs4(character)) {
            return false;
        }
    }
    return true;
}

} // namespace quillory::testing
