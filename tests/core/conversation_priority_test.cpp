/*
 * Pins how input outside the accepted values is brought back to a default: priorities fall to 3,
 * prompt targets to codexCli.
 */
#include "core/conversation_priority.h"
#include "core/prompt_target.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(ConversationPriorityTest, NormalizeKeepsOneToFiveOtherwiseThree)
{
    const std::vector<std::pair<std::optional<qint64>, int>> cases{
        {std::nullopt, 3}, {0, 3}, {-2, 3}, {6, 3}, {1, 1}, {5, 5}, {9, 3}};
    for (const auto& [input, expected] : cases) {
        // The message needs a plain number, so a missing input prints as -999, a value the table
        // does not use.
        EXPECT_EQ(ConversationPriority::normalize(input), expected) << (input ? *input : -999);
    }
    // 9 is outside one to five, yet a colour comes back instead of an error.
    EXPECT_EQ(ConversationPriority::accentColorHex(9), 0xFFF59E0Bu);
    EXPECT_EQ(ConversationPriority::accentColorHex(5), 0xFFDC2626u);
}

TEST(PromptTargetTest, NamesRoundTripAndUnknownNormalizesToCodexCli)
{
    for (const PromptTarget target : kAllPromptTargets) {
        EXPECT_EQ(promptTargetFromName(promptTargetName(target)), target);
        EXPECT_EQ(normalizedTarget(target), target);
    }
    EXPECT_EQ(promptTargetText(PromptTarget::claudeWeb), "PromptTarget.claudeWeb");
    // Lookup by name is strict about case and answers nullopt; the fallback belongs to
    // normalizedTarget.
    EXPECT_EQ(promptTargetFromName("ClaudeWeb"), std::nullopt);
    EXPECT_EQ(normalizedTarget(std::optional<PromptTarget>{}), PromptTarget::codexCli);
    EXPECT_EQ(normalizedTarget(42), PromptTarget::codexCli);
}

} // namespace
} // namespace quillory
