/*
 * Covers the rules for a snippet being edited: which fields stop a save, which include order gets
 * stored, and which snippets a filter text finds. Drafts are built field by field as id, title,
 * content, include switch and order text. The checks and the stored order read the same text, so
 * what the first test lets through must be a form the second can turn into a number or into no
 * order.
 */
#include "application/workspace/snippet_draft.h"
#include "application/workspace/snippet_library_controller.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

// Each field has its own optional message, and all are checked at once: an empty draft reports
// title and content together. The order only counts while the switch is on.
TEST(SnippetDraftTest, ASaveIsCheckedForTitleContentAndIncludeOrder)
{
    using Problems = SnippetDraft::Problems;
    const QString title = "Title is required";
    const QString content = "Content is required";
    const QString order = "Include order must be an integer";
    struct Case {
        const char* name;
        SnippetDraft draft;
        Problems expected;
    };
    // Spaces around the order are ignored. 9223372036854775808 is one more than the largest signed
    // 64-bit value and so is refused like letters are.
    const std::vector<Case> cases = {
        {"empty fields", {std::nullopt, "", "", false, ""}, {title, content, std::nullopt}},
        {"blank fields count as empty", {std::nullopt, "  ", "\n\t", false, ""}, {title, content, std::nullopt}},
        {"letters as an order", {std::nullopt, "T", "C", true, "abc"}, {std::nullopt, std::nullopt, order}},
        {"an order too big for 64 bits",
         {std::nullopt, "T", "C", true, "9223372036854775808"},
         {std::nullopt, std::nullopt, order}},
        {"a decimal fraction", {std::nullopt, "T", "C", true, "1.5"}, {std::nullopt, std::nullopt, order}},
        {"the switch off ignores the order", {std::nullopt, "T", "C", false, "abc"}, {}},
        {"an empty order is fine", {std::nullopt, "T", "C", true, "  "}, {}},
        {"a signed order", {std::nullopt, "T", "C", true, " -3 "}, {}},
        {"a hexadecimal order", {std::nullopt, "T", "C", true, "0x1F"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.draft.problems(), c.expected);
    }
}

// Switched off, even a valid 7 is not stored; switched on, blank text means no order. The 0x
// prefix is read as hexadecimal, so 0x10 gives 16.
TEST(SnippetDraftTest, TheStoredOrderFollowsTheSwitch)
{
    struct Case {
        bool include;
        QString text;
        std::optional<qint64> expected;
    };
    const std::vector<Case> cases = {
        {true, " 7 ", 7},
        {true, "", std::nullopt},
        {false, "7", std::nullopt},
        {true, "+2", 2},
        {true, "-9223372036854775808", std::numeric_limits<qint64>::min()},
        {true, "0x10", 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((SnippetDraft{std::nullopt, "T", "C", c.include, c.text}.includeOrder()), c.expected);
    }
}

// Runs of white space count as one space on both sides: "hello world" finds text broken over
// lines, and "Code  review" with two spaces finds the title. Letter case must match.
TEST(SnippetDraftTest, TheLibraryFilterMatchesNormalisedTextCaseSensitively)
{
    Snippet greeting;
    greeting.id = "s1";
    greeting.title = "Greeting";
    greeting.content = "Say hello\n\n   world";
    Snippet review;
    review.id = "s2";
    review.title = "Code review";
    review.content = "Look for bugs";
    const std::vector<Snippet> all{greeting, review};
    struct Case {
        const char* filter;
        std::vector<QString> expectedIds;
    };
    // A blank filter keeps everything in its order, and "bugs" shows that the content is searched
    // as well as the title.
    const std::vector<Case> cases = {
        {"", {"s1", "s2"}},  {"  ", {"s1", "s2"}}, {"hello world", {"s1"}},   {"Code  review", {"s2"}},
        {"code review", {}}, {"bugs", {"s2"}},     {"nothing like this", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        std::vector<QString> ids;
        for (const Snippet& snippet : SnippetLibraryController::filtered(all, QString::fromLatin1(c.filter))) {
            ids.push_back(snippet.id);
        }
        EXPECT_EQ(ids, c.expectedIds);
    }
}

} // namespace
} // namespace quillory
