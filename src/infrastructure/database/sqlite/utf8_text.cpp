#include "infrastructure/database/sqlite/utf8_text.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillory {
namespace {

// The ASCII bytes of `bytes` from `index` on widened to `out`, up to the first other byte or the
// end; answers how many there were. Sixteen units are stored at a time even where fewer bytes
// are ASCII: `out` has room for the rest of the bytes, and the units past the run are written
// again by what follows it.
std::size_t widenAsciiRun(std::string_view bytes, std::size_t index, char16_t* out)
{
    const char* in = bytes.data();
    const std::size_t size = bytes.size();
    const std::size_t first = index;
#if defined(__SSE2__)
    // Widens the sixteen bytes from `at` (not before `first`) and answers the place of the first
    // byte from `from` on that is not ASCII, or none.
    const auto widenSixteen = [&](std::size_t at, std::size_t from) -> std::optional<std::size_t> {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
        const __m128i zero = _mm_setzero_si128();
        char16_t* to = out + (at - first);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 8), _mm_unpackhi_epi8(chunk, zero));
        const auto other = static_cast<unsigned>(_mm_movemask_epi8(chunk)) >> (from - at) << (from - at);
        if (other == 0) {
            return std::nullopt;
        }
        return at + static_cast<std::size_t>(__builtin_ctz(other));
    };
    for (; index + 16 <= size; index += 16) {
        if (const std::optional<std::size_t> other = widenSixteen(index, index)) {
            return *other - first;
        }
    }
    // The tail as the last sixteen bytes, overlapping units of this run already written with the
    // same values.
    if (index < size && size - first >= 16) {
        const std::optional<std::size_t> other = widenSixteen(size - 16, index);
        return other.value_or(size) - first;
    }
#endif
    for (; index < size; ++index) {
        const auto byte = static_cast<unsigned char>(in[index]);
        if (byte >= 0x80) {
            break;
        }
        out[index - first] = byte;
    }
    return index - first;
}

// Whether Qt's decoder is left to decide what the code point `unit` reads as: a byte order mark
// at the start (dropped there), and the noncharacters, which decoders have not always agreed on.
bool leftToQt(char32_t unit, std::size_t at)
{
    return (unit == 0xFEFF && at == 0) || (unit >= 0xFDD0 && unit <= 0xFDEF) || (unit & 0xFFFE) == 0xFFFE;
}

// Decodes well-formed UTF-8 (ASCII runs a block at a time, other sequences one by one) and
// answers the end of what it wrote, or null at the first byte that is not part of a well-formed
// sequence, or that leftToQt leaves to Qt; `out` is then partly written.
char16_t* decodeWellFormed(std::string_view bytes, char16_t* out)
{
    std::size_t index = 0;
    while (index < bytes.size()) {
        const std::size_t ascii = widenAsciiRun(bytes, index, out);
        index += ascii;
        out += ascii;
        if (index == bytes.size()) {
            break;
        }
        const std::size_t length = Utf8Text::wellFormedSequenceAt(bytes, index);
        if (length == 0) {
            return nullptr;
        }
        const auto byte = [&](std::size_t offset) {
            return char32_t(static_cast<unsigned char>(bytes[index + offset]));
        };
        char32_t unit = byte(0) & (0x7F >> length);
        for (std::size_t offset = 1; offset < length; ++offset) {
            unit = unit << 6 | (byte(offset) & 0x3F);
        }
        if (leftToQt(unit, index)) {
            return nullptr;
        }
        if (unit < 0x10000) {
            *out++ = static_cast<char16_t>(unit);
        } else {
            *out++ = static_cast<char16_t>(0xD7C0 + (unit >> 10));
            *out++ = static_cast<char16_t>(0xDC00 | (unit & 0x3FF));
        }
        index += length;
    }
    return out;
}

// Where the block of `bytes` from `start` may end, at most `limit` bytes on: after an ASCII byte,
// which leaves the decoder with no sequence under way, and not before a byte that may open a byte
// order mark, which the decoder drops only at the start of what it decodes. None (`start`) when
// the window holds no such place.
std::size_t blockEnd(std::string_view bytes, std::size_t start, std::size_t limit)
{
    const std::size_t end = std::min(bytes.size(), start + limit);
    if (end == bytes.size()) {
        return end;
    }
    for (std::size_t cut = end; cut > start; --cut) {
        if (static_cast<unsigned char>(bytes[cut - 1]) < 0x80 && static_cast<unsigned char>(bytes[cut]) != 0xEF) {
            return cut;
        }
    }
    return start;
}

} // namespace

char16_t* Utf8Text::decodeInto(std::string_view bytes, char16_t* out)
{
    // A text is decoded once: after a sequence of several bytes the ASCII that follows is again
    // taken a block at a time, and only a text holding something decodeWellFormed leaves alone
    // goes to Qt's decoder, from its start.
    if (char16_t* end = decodeWellFormed(bytes, out)) {
        return end;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    return reinterpret_cast<char16_t*>(decoder.appendToBuffer(
        reinterpret_cast<QChar*>(out), QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size()))));
}

std::size_t Utf8Text::wellFormedSequenceAt(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t offset) { return static_cast<unsigned char>(text[at + offset]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    if (at + length > text.size() || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t offset = 2; offset < length; ++offset) {
        if (byte(offset) < 0x80 || byte(offset) > 0xbf) {
            return 0;
        }
    }
    return length;
}

QString Utf8Text::decode(std::string_view bytes)
{
    const auto size = static_cast<qsizetype>(bytes.size());
    if (size == 0) {
        return QString::fromUtf8(bytes.data(), size);
    }
    QString text(size, Qt::Uninitialized);
    auto* start = reinterpret_cast<char16_t*>(text.data());
    const qsizetype length = decodeInto(bytes, start) - start;
    if (length != size) {
        text.resize(length);
    }
    return text;
}

bool Utf8Text::equals(std::string_view bytes, QStringView text)
{
    // No byte decodes to more than one UTF-16 unit.
    if (bytes.size() < static_cast<std::size_t>(text.size())) {
        return false;
    }
    constexpr std::size_t kBlockBytes = 8 * 1024;
    std::array<char16_t, kBlockBytes> units;
    std::size_t start = 0;
    qsizetype matched = 0;
    while (start < bytes.size()) {
        const std::size_t end = blockEnd(bytes, start, kBlockBytes);
        if (end == start) {
            // Text without a place to cut (long runs of non-ASCII): decoded whole.
            return decode(bytes.substr(start)) == text.sliced(matched);
        }
        const qsizetype decoded = decodeInto(bytes.substr(start, end - start), units.data()) - units.data();
        if (decoded > text.size() - matched || QStringView(units.data(), decoded) != text.sliced(matched, decoded)) {
            return false;
        }
        matched += decoded;
        start = end;
    }
    return matched == text.size();
}

} // namespace quillory
