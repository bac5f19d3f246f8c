/*
 * Pins down the output of maskedEmail() with a table that runs from ordinary addresses to blank
 * ones and ones missing a side of the at sign.
 */
#include "application/services/library_access/masked_email.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(MaskedEmailTest, ShowsOnlyTheStartOfEachPart)
{
    struct Case {
        std::optional<QString> email;
        std::optional<QString> masked;
    };
    // Of the local part two letters stay, but only one of "ab", so that something is always hidden
    // behind them there. The domain keeps its first letter and everything from its first dot:
    // "mail.example.co.uk" becomes "m***.example.co.uk".
    const Case cases[] = {
        {"jonathan@example.org", "jo***@e***.org"},
        {"  jonathan@example.org \n", "jo***@e***.org"},
        {"a@example.org", "a***@e***.org"},
        {"ab@example.org", "a***@e***.org"},
        {"abc@example.org", "ab***@e***.org"},
        {"abc@mail.example.co.uk", "ab***@m***.example.co.uk"},
        // Domains too short to cut are shown whole.
        {"abc@a.io", "ab***@a.io***.io"},
        {"abc@localhost", "ab***@localhost***"},
        {"abc@.org", "ab***@.org***.org"},
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"@example.org", std::nullopt},
        {"jonathan@", std::nullopt},
        {"no-at-sign", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email.value_or("<none>").toStdString());
        EXPECT_EQ(maskedEmail(c.email), c.masked);
    }
}

} // namespace
} // namespace quillory
