#include "infrastructure/database/sqlite/utf8_text.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillory {
namespace {

#if defined(__SSE2__)
// Sixteen bytes at `in` widened to `out`, unless one of them is not ASCII.
bool widenSixteen(const char* in, char16_t* out)
{
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    if (_mm_movemask_epi8(chunk) != 0) {
        return false;
    }
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(chunk, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(chunk, zero));
    return true;
}

// The same for eight bytes.
bool widenEight(const char* in, char16_t* out)
{
    const __m128i chunk = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in));
    if ((_mm_movemask_epi8(chunk) & 0xFF) != 0) {
        return false;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(chunk, _mm_setzero_si128()));
    return true;
}
#endif

// Writes `bytes` widened to `out` as far as they are ASCII and answers how many it wrote: all of
// them, or a prefix that ends before the first other byte (at most fifteen bytes before it).
std::size_t widenAscii(std::string_view bytes, char16_t* out)
{
    const char* in = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t index = 0;
#if defined(__SSE2__)
    if (size >= 16) {
        for (; index + 16 <= size; index += 16) {
            if (!widenSixteen(in + index, out + index)) {
                return index;
            }
        }
        // The tail as the last sixteen bytes, overlapping what is already written with the same units.
        return index == size || widenSixteen(in + size - 16, out + size - 16) ? size : index;
    }
    if (size >= 8) {
        if (!widenEight(in, out)) {
            return 0;
        }
        return widenEight(in + size - 8, out + size - 8) ? size : 8;
    }
#endif
    for (; index < size; ++index) {
        const auto byte = static_cast<unsigned char>(in[index]);
        if (byte >= 0x80) {
            return index;
        }
        out[index] = byte;
    }
    return size;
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
    const std::size_t widened = widenAscii(bytes, out);
    if (widened == bytes.size()) {
        return out + widened;
    }
    // The rest from the end of the ASCII prefix, which leaves no sequence under way. The decoder
    // drops a byte order mark at the start of what it is given, which is the text's start only
    // when nothing was widened; further on the mark is a character of the text.
    const QStringDecoder::Flags flags = widened == 0
                                            ? QStringDecoder::Flag::Stateless
                                            : QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;
    QStringDecoder decoder(QStringDecoder::Utf8, flags);
    const std::string_view rest = bytes.substr(widened);
    return reinterpret_cast<char16_t*>(decoder.appendToBuffer(
        reinterpret_cast<QChar*>(out + widened), QByteArrayView(rest.data(), static_cast<qsizetype>(rest.size()))));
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
