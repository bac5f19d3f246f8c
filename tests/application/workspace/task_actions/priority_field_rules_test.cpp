/*
 * Tests the rules of a text field for a priority from 1 to 5 with 3 as its default. accepts()
 * decides which texts the field may hold, resolve() turns any text into a priority, and
 * restoredText() fills an empty field again.
 */
#include "application/workspace/task_actions/priority_field_rules.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

// Nothing is trimmed, so " 3" is refused. The Arabic-Indic three counts as a digit in Unicode, so
// a general digit test would let it through.
TEST(PriorityFieldRulesTest, AcceptsOneDigitFromOneToFiveOrNothing)
{
    struct Case {
        QString text;
        bool accepted;
    };
    const Case cases[] = {
        {QString(), true},
        {QStringLiteral("1"), true},
        {QStringLiteral("5"), true},
        {QStringLiteral("0"), false},
        {QStringLiteral("6"), false},
        {QStringLiteral("7"), false},
        {QStringLiteral("35"), false},
        {QStringLiteral("a"), false},
        {QStringLiteral(" 3"), false},
        {QStringLiteral("-1"), false},
        {QStringLiteral("\u0663"), false} // an Arabic-Indic three
    };
    for (const Case& item : cases) {
        EXPECT_EQ(PriorityFieldRules::accepts(item.text), item.accepted) << item.text.toStdString();
    }
}

// Also takes texts that accepts() refuses: "9" becomes 3, not the nearest limit 5.
TEST(PriorityFieldRulesTest, ResolvesAnythingOutsideTheRangeToTheDefault)
{
    struct Case {
        QString text;
        int priority;
    };
    const Case cases[] = {{QString(), 3},           {QStringLiteral("1"), 1}, {QStringLiteral("5"), 5},
                          {QStringLiteral("0"), 3}, {QStringLiteral("9"), 3}, {QStringLiteral("x"), 3}};
    for (const Case& item : cases) {
        EXPECT_EQ(PriorityFieldRules::resolve(item.text), item.priority) << item.text.toStdString();
    }
}

// The restored digit has to match the default of resolve(), or the field would show another
// priority than the one used.
TEST(PriorityFieldRulesTest, AnEmptyFieldIsRestoredToTheDefaultDigit)
{
    EXPECT_EQ(PriorityFieldRules::restoredText(QString()), QStringLiteral("3"));
    EXPECT_EQ(PriorityFieldRules::restoredText(QStringLiteral("4")), QStringLiteral("4"));
}

} // namespace
} // namespace quillory
