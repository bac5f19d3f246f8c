/*
 * Maps prompt targets to the names shown to the user and stored names back to targets. Each
 * function normalizes the target, so a label belongs to the same target the clipboard service
 * would use.
 */
#include "application/services/prompt_copy/prompt_target_label.h"

namespace quillory {

QString promptTargetLabel(PromptTarget target)
{
    switch (normalizedTarget(target)) {
    case PromptTarget::codexCli:
        return QStringLiteral("Codex CLI");
    case PromptTarget::codexWeb:
        return QStringLiteral("Codex Web");
    case PromptTarget::chatGptWeb:
        return QStringLiteral("ChatGPT Web");
    case PromptTarget::claudeCodeCli:
        return QStringLiteral("Claude Code CLI");
    case PromptTarget::claudeCodeWeb:
        return QStringLiteral("Claude Code Web");
    case PromptTarget::claudeWeb:
        return QStringLiteral("Claude Web");
    }
    // Reached only by a value outside the enumerators; it gives the same name as the default
    // target.
    return QStringLiteral("Codex CLI");
}

QString promptTargetCopyLabel(PromptTarget target)
{
    switch (normalizedTarget(target)) {
    case PromptTarget::claudeCodeCli:
        return QStringLiteral("Claude CLI");
    case PromptTarget::codexWeb:
        return QStringLiteral("others");
    // Targets without a shorter name share the full label, so a new target needs a case only in
    // promptTargetLabel.
    default:
        return promptTargetLabel(target);
    }
}

PromptTarget promptTargetFromRawName(const QString& rawName)
{
    // The short names are compared exactly, case included, and before the general lookup. "claude"
    // means Claude Web here, not the Claude Code CLI.
    if (rawName == QLatin1String("codex")) {
        return PromptTarget::codexCli;
    }
    if (rawName == QLatin1String("chatGpt")) {
        return PromptTarget::chatGptWeb;
    }
    if (rawName == QLatin1String("claude")) {
        return PromptTarget::claudeWeb;
    }
    return normalizedTarget(promptTargetFromName(rawName));
}

} // namespace quillory
