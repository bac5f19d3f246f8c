/*
 * Checks how log details are trimmed: long texts are cut and marked with three dots at whatever
 * depth they sit, other values pass through, and details that are not an object are turned into
 * one. Inputs are UTF-8 strings while lengths are counted in UTF-16 units, so the table mixes
 * characters whose sizes differ between the two.
 */
#include "core/utils/app_log_sanitizer.h"

#include <QString>

#include <gtest/gtest.h>

namespace quillory {
namespace {

std::string repeated(const QString& unit, int count)
{
    return unit.repeated(count).toStdString();
}

TEST(AppLogSanitizerTest, CutsTextsLongerThan400Utf16Units)
{
    const QString a = QStringLiteral("a");
    const QString eAcute = QStringLiteral("é");
    const QString grin = QStringLiteral("😀"); // two UTF-16 units
    // 400 times é takes 800 bytes and still stays whole. In the last case 399 letters and one
    // emoji make 401 units; a cut at 400 would leave half a pair, so the text ends after the 399
    // letters.
    const struct {
        const char* name;
        std::string input;
        std::string expected;
    } cases[] = {
        {"399 units stay", repeated(a, 399), repeated(a, 399)},
        {"400 units stay", repeated(a, 400), repeated(a, 400)},
        {"401 units are cut", repeated(a, 401), repeated(a, 400) + "..."},
        {"1000 units are cut", repeated(a, 1000), repeated(a, 400) + "..."},
        {"counted in UTF-16 units, not UTF-8 bytes", repeated(eAcute, 400), repeated(eAcute, 400)},
        {"two-byte characters cut by units", repeated(eAcute, 401), repeated(eAcute, 400) + "..."},
        {"200 surrogate pairs are exactly 400 units", repeated(grin, 200), repeated(grin, 200)},
        {"a surrogate pair is never split", repeated(a, 399) + repeated(grin, 1), repeated(a, 399) + "..."},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(AppLogSanitizer::sanitizeValue(LogDetails(testCase.input)), LogDetails(testCase.expected));
    }
}

TEST(AppLogSanitizerTest, CutsTextsAtAnyDepthAndKeepsEverythingElse)
{
    const std::string longText(1000, 'x');
    const std::string cut = std::string(400, 'x') + "...";
    const LogDetails details{
        {"zeta", longText},
        {"nested", {{"list", LogDetails::array({longText, 7, true, nullptr, 1.5})}, {"short", "ok"}}},
        {"alpha", 42},
    };

    const LogDetails sanitized = AppLogSanitizer::sanitizeDetails(details);

    const LogDetails expected{
        {"zeta", cut},
        {"nested", {{"list", LogDetails::array({cut, 7, true, nullptr, 1.5})}, {"short", "ok"}}},
        {"alpha", 42},
    };
    EXPECT_EQ(sanitized, expected);
    // Comparing the dumped text pins the order of the keys: `zeta` has to stay ahead of `alpha`.
    EXPECT_EQ(sanitized.dump(), expected.dump()) << "key order must survive";
}

TEST(AppLogSanitizerTest, DetailsAreAlwaysAnObject)
{
    // Null turns into an empty object with no `value` key, while a number or an array is wrapped
    // under that key.
    EXPECT_EQ(AppLogSanitizer::sanitizeDetails(LogDetails()), LogDetails::object());
    EXPECT_EQ(AppLogSanitizer::sanitizeDetails(LogDetails(5)), (LogDetails{{"value", 5}}));
    EXPECT_EQ(AppLogSanitizer::sanitizeDetails(LogDetails::array({"a"})),
              (LogDetails{{"value", LogDetails::array({"a"})}}));
}

} // namespace
} // namespace quillory
