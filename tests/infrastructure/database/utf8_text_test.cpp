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
        // One byte that is not ASCII (a lone continuation byte, then the first byte of "é", of "✓"
        // and of a byte order mark, which is a character of the text anywhere but at its start),
        // at every place: the ASCII before it is widened and the rest decoded from there.
        for (std::size_t place = 0; place < length; ++place) {
            for (const char* other : {"\x80", "\xC3\xA9", "\xE2\x9C\x93", "\xEF\xBB\xBF"}) {
                texts.push_back(ascii.substr(0, place) + other + ascii.substr(place + 1));
            }
        }
    }
    // After a sequence of several bytes the ASCII that follows is widened a block at a time again,
    // so sequences of every length follow each other with runs of every length between them; and
    // a text that turns out not to be well-formed, or to hold what only Qt decides, after some of
    // it was decoded, ends as a whole text handed to Qt does: bytes that no sequence allows
    // (overlong forms, surrogates, past U+10FFFF, a lone or missing continuation byte), the
    // noncharacters and a byte order mark at the start and further in.
    const std::vector<std::string> sequences = {"\xC3\xA9",     "\xDF\xBF",         "\xE2\x9C\x93",
                                                "\xEF\xBF\xBD", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBD"};
    const std::vector<std::string> others = {"\xC0\xAF",         "\xE0\x80\xAF", "\xED\xA0\x80",     "\xF4\x90\x80\x80",
                                             "\xF5\x80\x80\x80", "\xBF",         "\xE2\x9C",         "\xF0\x9F\x98",
                                             "\xEF\xBF\xBE",     "\xEF\xB7\x90", "\xF0\x9F\xBF\xBF", "\xEF\xBB\xBF"};
    for (std::size_t run = 0; run <= 33; ++run) {
        const std::string ascii(run, 'k');
        std::string mixed;
        for (const std::string& sequence : sequences) {
            mixed += sequence + ascii;
        }
        texts.push_back(mixed);
        texts.push_back(ascii + mixed + ascii);
        for (const std::string& other : others) {
            texts.push_back(mixed + other + ascii);
            texts.push_back(mixed + ascii + other);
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

// A row's draft is compared with a known text a block at a time. Wherever a block ends (next to
// sequences of several bytes, a byte order mark inside the text, bytes that are not UTF-8, runs
// without ASCII), the answer must be the one decoding the whole text and comparing gives, for the
// text itself and for texts that differ from it in one place.
TEST(Utf8TextTest, ComparesWithATextAsDecodingItWholeWould)
{
    // Past the comparison's blocks of 8 KiB, so that blocks end next to what is placed there.
    const std::string ascii(3 * 8192 + 11, 'q');
    std::vector<std::string> texts = {"", "a", ascii, std::string(40'000, '\xC3') + "x", "\xEF\xBB\xBF" + ascii};
    std::string wide;
    for (int index = 0; index < 12'000; ++index) {
        wide += "\xE2\x9C\x93";
    }
    texts.push_back(wide);
    texts.push_back(ascii + wide + ascii);
    for (const std::size_t place : {std::size_t{0}, std::size_t{8189}, std::size_t{8190}, std::size_t{8191},
                                    std::size_t{8192}, std::size_t{16383}, ascii.size() - 1}) {
        for (const char* other : {"\xC3\xA9", "\xE2\x9C\x93", "\xF0\x9F\x98\x80", "\xEF\xBB\xBF", "\x80", "\xC3"}) {
            texts.push_back(ascii.substr(0, place) + other + ascii.substr(place));
        }
    }

    for (const std::string& text : texts) {
        SCOPED_TRACE(::testing::PrintToString(text.substr(0, 24)) + " of " + std::to_string(text.size()) + " bytes");
        const QString decoded = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        std::vector<QString> others = {decoded + QLatin1Char('q'),
                                       decoded.chopped(std::min<qsizetype>(1, decoded.size()))};
        for (const qsizetype at : {qsizetype{0}, decoded.size() / 2, decoded.size() - 1}) {
            if (at >= 0 && at < decoded.size()) {
                QString changed = decoded;
                changed[at] = changed[at] == QLatin1Char('z') ? QLatin1Char('y') : QLatin1Char('z');
                others.push_back(changed);
            }
        }
        EXPECT_TRUE(Utf8Text::equals(text, decoded));
        for (const QString& other : others) {
            EXPECT_EQ(Utf8Text::equals(text, other), other == decoded);
        }
    }
}

} // namespace
} // namespace quillory
