/*
 * Checks two mappings around the copying of a prompt: from a copy result and a target to a message
 * with its tone, and from a raw target name to an enumerator. Both are tables whose rows do not
 * depend on each other. For the messages the conditions are ranked: a pending step comes first,
 * then missing attachments, then the success text of the target.
 */
#include "application/services/prompt_copy/prompt_copy_message.h"
#include "application/services/prompt_copy/prompt_target_label.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

using Tone = PromptCopyMessage::Tone;

TEST(PromptCopyMessageTest, TheFirstMatchingRowChoosesTheMessage)
{
    const PromptClipboardCopyResult plain{};
    // This result lacks its attachments too, so it would also fit the message about missing ones.
    // Being told to click Copy again shows that the pending step is looked at first.
    const PromptClipboardCopyResult awaiting{.copiedAllAttachments = false,
                                             .hadExternalAttachments = true,
                                             .externalAttachmentsCopied = false,
                                             .awaitingMoreCopySteps = true};
    const PromptClipboardCopyResult missing{
        .copiedAllAttachments = false, .hadExternalAttachments = true, .externalAttachmentsCopied = false};
    const PromptClipboardCopyResult itemsPlaced{
        .copiedAllAttachments = true, .hadExternalAttachments = true, .externalAttachmentsCopied = true};
    struct Case {
        PromptClipboardCopyResult result;
        PromptTarget target;
        PromptCopyMessage expected;
    };
    // For Codex Web a finished copy has two messages: itemsPlaced means the attachments were the
    // step just done, plain means there was only text.
    const std::vector<Case> cases = {
        {awaiting, PromptTarget::codexWeb, {"Text copied. Click Copy again to copy attachments.", Tone::info}},
        {awaiting,
         PromptTarget::claudeWeb,
         {"Prompt text copied for Claude Web. Click Copy again to copy attachments.", Tone::info}},
        // Missing attachments outrank every target's own success.
        {missing,
         PromptTarget::claudeCodeCli,
         {"Prompt text copied, but some attachments could not be added to the clipboard.", Tone::info}},
        {plain, PromptTarget::claudeCodeCli, {"Copied for Claude CLI.", Tone::success}},
        {itemsPlaced, PromptTarget::codexWeb, {"Attachments copied. Click Copy again to copy text.", Tone::success}},
        {plain, PromptTarget::codexWeb, {"Text copied.", Tone::success}},
        {plain, PromptTarget::codexCli, {"Copied for Codex CLI.", Tone::success}},
        {plain, PromptTarget::chatGptWeb, {"Copied for ChatGPT Web.", Tone::success}},
        {plain, PromptTarget::claudeCodeWeb, {"Copied for Claude Code Web.", Tone::success}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.text.toStdString());
        EXPECT_EQ(PromptCopyMessage::forResult(c.result, c.target), c.expected);
    }
}

TEST(PromptCopyMessageTest, TargetNamesOfEarlierVersionsAreNormalised)
{
    struct Case {
        const char* raw;
        PromptTarget expected;
    };
    // The short names follow no common rule: "codex" stands for the CLI, while "claude" and
    // "chatGpt" stand for the web targets. Unknown and empty names become codexCli.
    const std::vector<Case> cases = {
        {"codex", PromptTarget::codexCli},
        {"codexCli", PromptTarget::codexCli},
        {"codexWeb", PromptTarget::codexWeb},
        {"chatGpt", PromptTarget::chatGptWeb},
        {"chatGptWeb", PromptTarget::chatGptWeb},
        {"claude", PromptTarget::claudeWeb},
        {"claudeWeb", PromptTarget::claudeWeb},
        {"claudeCodeCli", PromptTarget::claudeCodeCli},
        {"claudeCodeWeb", PromptTarget::claudeCodeWeb},
        {"gemini", PromptTarget::codexCli},
        {"", PromptTarget::codexCli},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(promptTargetFromRawName(QString::fromLatin1(c.raw)), c.expected);
    }
}

} // namespace
} // namespace quillory
