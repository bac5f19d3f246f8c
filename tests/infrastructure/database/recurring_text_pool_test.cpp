#include "infrastructure/database/sqlite/recurring_text_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillory {
namespace {

// Keys are hashed and compared a word at a time, the last word overlapping the one before, so
// two keys of any length that differ in one byte anywhere must stay apart, and equal bytes must
// find the one string however many keys came between.
TEST(RecurringTextPoolTest, KeysDifferingInOneByteAnywhereStayApartAndEqualOnesShareTheirString)
{
    std::vector<std::string> keys;
    for (std::size_t length = 0; length <= 40; ++length) {
        const std::string base(length, 'k');
        keys.push_back(base);
        for (std::size_t place = 0; place < length; ++place) {
            std::string other = base;
            other[place] = 'q';
            keys.push_back(other);
        }
    }
    keys.push_back(std::string("nul\0", 4));
    keys.push_back(std::string("nul\0\0", 5));
    keys.push_back("Grüße");

    RecurringTextPool pool;
    std::vector<QString> first;
    for (const std::string& key : keys) {
        first.push_back(pool.text(key));
    }
    for (std::size_t index = 0; index < keys.size(); ++index) {
        SCOPED_TRACE(::testing::PrintToString(keys[index]));
        const QString expected = QString::fromUtf8(keys[index].data(), static_cast<qsizetype>(keys[index].size()));
        EXPECT_EQ(first[index], expected);
        const QString& again = pool.text(keys[index]);
        EXPECT_EQ(again, expected);
        EXPECT_TRUE(again.isSharedWith(first[index]) || expected.isEmpty());
    }
}

} // namespace
} // namespace quillory
