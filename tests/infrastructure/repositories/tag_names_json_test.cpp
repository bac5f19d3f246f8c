/*
 * Checks the parser that turns a JSON array of strings into a list of tag names. Valid input is
 * compared name by name, malformed JSON or UTF-8 has to raise StateError, and a pool passed to
 * successive calls has to make equal names share one string buffer.
 */
#include "infrastructure/repositories/tag_names_json.h"

#include "core/quillory_error.h"
#include "infrastructure/database/sqlite/recurring_text_pool.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(TagNamesJsonTest, ReadsTheNamesInOrderWithEveryEscapeAndLeavesBlankNamesOut)
{
    const struct {
        const char* json;
        QStringList names;
    } cases[] = {
        {"[]", {}},
        {"[\"A\",\"b\",\"c||d\"]", {QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c||d")}},
        {"[ \"spaced\" , \"out\" ]", {QStringLiteral("spaced"), QStringLiteral("out")}},
        {"[\"quote \\\" back\\\\slash \\/ tab\\t\"]", {QStringLiteral("quote \" back\\slash / tab\t")}},
        {"[\"Gr\xc3\xbc\xc3\x9f"
         "e\",\"\\u00fc\",\"\\ud83d\\ude00\"]",
         {QStringLiteral("Grüße"), QStringLiteral("ü"), QString::fromUtf8("\xf0\x9f\x98\x80")}},
        {"[\"\",\"  \",\"kept\"]", {QStringLiteral("kept")}},
        // Every length of sequence, at the edges of the ranges a lead byte allows.
        {"[\"\xf0\x9f\x9a\x80 "
         "launch\",\"\xc2\x80\xdf\xbf\",\"\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\",\"\xf4\x8f\xbf\xbf\"]",
         {QString::fromUtf8("\xf0\x9f\x9a\x80 launch"), QString::fromUtf8("\xc2\x80\xdf\xbf"),
          QString::fromUtf8("\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80"), QString::fromUtf8("\xf4\x8f\xbf\xbf")}},
    };
    RecurringTextPool pool;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.json);
        EXPECT_EQ(TagNamesJson::parse(testCase.json, pool), testCase.names);
    }
}

TEST(TagNamesJsonTest, PromptsShareTheNamesTheyHaveInCommon)
{
    RecurringTextPool pool;
    const QStringList first = TagNamesJson::parse("[\"Review\",\"Urgent\"]", pool);
    const QStringList second = TagNamesJson::parse("[\"Urgent\"]", pool);
    const QStringList escaped = TagNamesJson::parse("[\"Urg\\u0065nt\"]", pool);
    // An assertion that ends the test, since first[1] below needs two entries.
    ASSERT_EQ(first.size(), 2);
    // isSharedWith compares the underlying buffers; plain equality would also hold for separate
    // copies and so would not show that the pool works.
    EXPECT_TRUE(first[1].isSharedWith(second.front()));
    EXPECT_TRUE(first[1].isSharedWith(escaped.front()));
}

TEST(TagNamesJsonTest, AnythingButAnArrayOfTextsFails)
{
    RecurringTextPool pool;
    // Each input breaks one rule, such as a missing bracket, an element that is no string, a
    // trailing comma or text after the array. The empty input fails too, unlike "[]", which gives
    // an empty list.
    for (const char* json : {"", "[", "[\"open", "[1]", "[null]", "[\"a\",[\"b\"]]", "{\"a\":\"b\"}", "\"a\"",
                             "[\"a\"] trailing", "[\"a\",]", "[\"a\"\"b\"]", "[,\"a\"]", "[\"a\" \"b\"]",
                             // Bytes that are no UTF-8: a lone continuation, a cut sequence, an
                             // overlong form, a surrogate and a code point past U+10FFFF.
                             "[\"\x80\"]", "[\"a\xc3\"]", "[\"\xe2\x82\"]", "[\"\xc0\xaf\"]", "[\"\xe0\x9f\xbf\"]",
                             "[\"\xed\xa0\x80\"]", "[\"\xf4\x90\x80\x80\"]", "[\"\xf5\x80\x80\x80\"]"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(TagNamesJson::parse(json, pool), StateError);
    }
}

} // namespace
} // namespace quillory
