#include "infrastructure/database/sqlite/block_text_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillory {
namespace {

// Block texts are a cheaper way to a QString::fromUtf8, so for any bytes they must be the same
// string, terminated as QString keeps its text.
TEST(BlockTextDecoderTest, DecodesEveryTextAsFromUtf8Does)
{
    const std::string texts[] = {
        "",
        "conversation_42",
        "Grüße ✓",
        "\xF0\x9F\x98\x80 outside the basic plane",
        "\xEF\xBB\xBF"
        "starts with a byte order mark",
        "\xEF\xBB\xBF",
        "invalid \xC3\x28 sequence",
        "cut short \xE2\x82",
        "\xFF\xFE",
        std::string("nul \0 inside", 12),
        std::string(BlockTextDecoder::kBlockUnits / 4 - 2, 'a'),
        std::string(BlockTextDecoder::kBlockUnits / 4 - 1, 'b'),
        std::string(BlockTextDecoder::kBlockUnits / 4, 'c'),
        std::string(BlockTextDecoder::kBlockUnits * 3, 'd'),
    };
    BlockTextDecoder decoder;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        const QString expected = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        const QString decoded = decoder.decode(text);
        EXPECT_EQ(decoded, expected);
        EXPECT_EQ(decoded.size(), expected.size());
        EXPECT_EQ(decoded.isNull(), expected.isNull());
        EXPECT_EQ(decoded.utf16()[decoded.size()], 0);
    }
}

// The strings of a read outlive its decoder and go their own ways: each change copies the string
// out of its block, the neighbours stay as they were, and the last string of a block may grow in
// it. The sanitizer run catches a block freed early or never.
TEST(BlockTextDecoderTest, StringsSharingBlocksStayIndependent)
{
    std::vector<QString> expected;
    std::vector<QString> decoded;
    {
        BlockTextDecoder decoder;
        for (int index = 0; index < 2'000; ++index) {
            const std::string text = "task " + std::to_string(index) + " — Grüße";
            expected.push_back(QString::fromStdString(text));
            decoded.push_back(decoder.decode(text));
        }
    }
    ASSERT_EQ(decoded, expected);
    // Neighbours share a block, and the first text of a read does not hold a block made for many.
    EXPECT_TRUE(decoded[0].isSharedWith(decoded[1]));
    EXPECT_LE(decoded[0].capacity(), BlockTextDecoder::kFirstBlockUnits);

    decoded[10].append(QStringLiteral(" and more"));
    decoded[11].replace(0, 4, QStringLiteral("TASK"));
    decoded[12].data()[0] = QLatin1Char('T');
    EXPECT_EQ(decoded[10], expected[10] + QStringLiteral(" and more"));
    EXPECT_EQ(decoded[11], QStringLiteral("TASK") + expected[11].mid(4));
    EXPECT_EQ(decoded[12], QStringLiteral("T") + expected[12].mid(1));
    EXPECT_EQ(decoded[9], expected[9]);
    EXPECT_EQ(decoded[13], expected[13]);

    // Freed out of order; the survivor is then alone in its block.
    QString survivor = decoded[1'000];
    for (std::size_t index = decoded.size(); index-- > 0;) {
        if (index % 2 == 0) {
            decoded[index] = QString();
        }
    }
    decoded.clear();
    // Texts that decode to nothing still take a place in a block.
    {
        BlockTextDecoder decoder;
        std::vector<QString> nothings;
        for (qsizetype index = 0; index < BlockTextDecoder::kBlockUnits * 2; ++index) {
            nothings.push_back(decoder.decode("\xEF\xBB\xBF"));
        }
        EXPECT_EQ(nothings.back(), QString::fromUtf8("\xEF\xBB\xBF"));
    }
    survivor.append(QString(BlockTextDecoder::kBlockUnits * 2, QLatin1Char('x')));
    EXPECT_EQ(survivor, expected[1'000] + QString(BlockTextDecoder::kBlockUnits * 2, QLatin1Char('x')));
    survivor.squeeze();
    EXPECT_TRUE(survivor.startsWith(expected[1'000]));
}

} // namespace
} // namespace quillory
