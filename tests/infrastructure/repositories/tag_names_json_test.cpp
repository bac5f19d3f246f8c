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
    ASSERT_EQ(first.size(), 2);
    EXPECT_TRUE(first[1].isSharedWith(second.front()));
    EXPECT_TRUE(first[1].isSharedWith(escaped.front()));
}

TEST(TagNamesJsonTest, AnythingButAnArrayOfTextsFails)
{
    RecurringTextPool pool;
    for (const char* json : {"", "[", "[\"open", "[1]", "[null]", "[\"a\",[\"b\"]]", "{\"a\":\"b\"}", "\"a\"",
                             "[\"a\"] trailing", "[\"a\",]", "[\"a\"\"b\"]", "[,\"a\"]", "[\"a\" \"b\"]"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(TagNamesJson::parse(json, pool), StateError);
    }
}

} // namespace
} // namespace quillory
