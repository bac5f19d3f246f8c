#include "infrastructure/database/sqlite/block_text_decoder.h"
#include "infrastructure/database/sqlite/utf8_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillory {
namespace {

// ASCII is widened in steps of sixteen and eight bytes with the tail overlapping the step before,
// so a text of any length, and one other byte at any place in it, must still decode as
// QString::fromUtf8 decodes it, whichever way the text is decoded.
TEST(Utf8TextTest, DecodesAsFromUtf8DoesAtEveryLengthAndWhereverAByteIsNotAscii)
{
    std::vector<std::string> texts;
    for (std::size_t length = 0; length <= 40; ++length) {
        std::string ascii;
        for (std::size_t index = 0; index < length; ++index) {
            ascii += static_cast<char>(index % 2 == 0 ? 'a' + index % 26 : 0x7F - index % 3);
        }
        texts.push_back(ascii);
        // One byte that is not ASCII (a lone continuation byte, then the first byte of "é" and of
        // "✓"), at every place.
        for (std::size_t place = 0; place < length; ++place) {
            for (const char* other : {"\x80", "\xC3\xA9", "\xE2\x9C\x93"}) {
                texts.push_back(ascii.substr(0, place) + other + ascii.substr(place + 1));
            }
        }
    }
    texts.push_back(std::string("nul \0 inside and past sixteen bytes", 36));
    texts.push_back("\xEF\xBB\xBF" + std::string(20, 'x'));
    texts.push_back(std::string(20, 'x') + "\xEF\xBB\xBF");
    texts.push_back(std::string(BlockTextDecoder::kBlockUnits, 'y') + "\xC3\xA9");

    BlockTextDecoder blocks;
    for (const std::string& text : texts) {
        SCOPED_TRACE(::testing::PrintToString(text.substr(0, 48)));
        const QString expected = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        for (const QString& decoded : {Utf8Text::decode(text), blocks.decode(text)}) {
            EXPECT_EQ(decoded, expected);
            EXPECT_EQ(decoded.isNull(), expected.isNull());
            EXPECT_EQ(decoded.utf16()[decoded.size()], 0);
        }
    }
}

} // namespace
} // namespace quillory
