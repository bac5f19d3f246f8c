#pragma once

#include <QString>

namespace quillory {

// The text without the white space at its end (line breaks included); the start is kept.
inline QString trimmedRight(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) {
        --end;
    }
    return text.left(end);
}

} // namespace quillory
