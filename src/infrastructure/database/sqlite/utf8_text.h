#pragma once

#include <QString>

#include <cstddef>
#include <string_view>

namespace quillory {

// UTF-8 from SQLite's buffers made UTF-16. Nearly every text of a library is mostly ASCII, which
// widens byte for byte, sixteen bytes at a time, between the few sequences of several bytes;
// Qt's decoder handles texts that are not well-formed, and both answer what QString::fromUtf8
// answers.
class Utf8Text {
public:
    Utf8Text() = delete;

    // Writes the UTF-16 of `bytes` to `out`, which has room for bytes.size() units (UTF-8 never
    // takes fewer units than UTF-16 for the same text), and answers the end of what it wrote.
    static char16_t* decodeInto(std::string_view bytes, char16_t* out);

    // The same string as QString::fromUtf8.
    static QString decode(std::string_view bytes);

    // Whether `bytes` decode to `text`, as decode(bytes) == text answers, but decoded a block at a
    // time into a buffer of its own: a prompt's row is judged against the text the editor knows
    // after every write, and a whole 20 MB draft made UTF-16 for that is 40 MB allocated, faulted
    // in and freed each time.
    static bool equals(std::string_view bytes, QStringView text);

    // The length of the well-formed UTF-8 sequence of several bytes that starts at `at` (RFC 3629:
    // no overlong form, no surrogate, nothing past U+10FFFF), or 0 where none does.
    static std::size_t wellFormedSequenceAt(std::string_view text, std::size_t at);
};

} // namespace quillory
