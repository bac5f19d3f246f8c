/*
 * Checks the tag editor's text codec in both directions. A table of texts goes through parse,
 * which splits at commas and line breaks, trims each name, collapses its inner whitespace and
 * drops blank names. Lists of names go through format, and a last test joins the two so that
 * formatted names parse back unchanged.
 */
#include "application/workspace/task_actions/tag_editor_text_codec.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

struct ParseCase {
    const char* name;
    QString text;
    QStringList names;
};

class TagEditorTextParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TagEditorTextParseTest, SplitsAtCommasAndLineBreaksAndNormalisesEachName)
{
    EXPECT_EQ(TagEditorTextCodec::parse(GetParam().text), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TagEditorTextParseTest,
    ::testing::Values(
        // Case and duplicates stay for the editor, which keeps the first of equal names.
        ParseCase{"mixed",
                  QStringLiteral("Bug, bug ,  big   fix ,\nUI"),
                  {QStringLiteral("Bug"), QStringLiteral("bug"), QStringLiteral("big fix"), QStringLiteral("UI")}},
        ParseCase{"empty", QString(), {}}, ParseCase{"only separators", QStringLiteral(" , ,\n,\t"), {}},
        ParseCase{"lines",
                  QStringLiteral("one\ntwo\r\nthree"),
                  {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}},
        ParseCase{"inner tabs collapse", QStringLiteral("a\t \tb"), {QStringLiteral("a b")}},
        ParseCase{"no-break space trimmed", QStringLiteral("\u00A0x\u00A0"), {QStringLiteral("x")}}),
    [](const auto& info) {
        QString name = QString::fromLatin1(info.param.name);
        // GoogleTest accepts only letters, digits and underscores here, so "no-break space
        // trimmed" becomes "nobreak_space_trimmed". Two cases must not become equal through this
        // change.
        name.replace(QLatin1Char(' '), QLatin1Char('_')).remove(QLatin1Char('-'));
        return name.toStdString();
    });

TEST(TagEditorTextFormatTest, JoinsComparableNamesAndLeavesOutBlankOnes)
{
    EXPECT_EQ(TagEditorTextCodec::format({QStringLiteral(" big  fix "), QStringLiteral("  "), QStringLiteral("UI")}),
              QStringLiteral("big fix, UI"));
    EXPECT_EQ(TagEditorTextCodec::format({}), QString());
}

TEST(TagEditorTextFormatTest, ParsingTheFormattedTextGivesTheNamesBack)
{
    // These names are already tidy and hold no comma, which the round trip needs: " big  fix "
    // would come back as "big fix".
    const QStringList names{QStringLiteral("alpha"), QStringLiteral("Beta Gamma"), QStringLiteral("δ")};
    EXPECT_EQ(TagEditorTextCodec::parse(TagEditorTextCodec::format(names)), names);
}

} // namespace
} // namespace quillory
