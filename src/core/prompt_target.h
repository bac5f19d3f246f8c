#pragma once

#include <QString>

#include <array>
#include <optional>

namespace quillory {

// The AI tools a prompt can be copied to, in the order they are offered.
enum class PromptTarget { codexCli, codexWeb, chatGptWeb, claudeCodeCli, claudeCodeWeb, claudeWeb };

inline constexpr std::array<PromptTarget, 6> kAllPromptTargets{PromptTarget::codexCli,      PromptTarget::codexWeb,
                                                               PromptTarget::chatGptWeb,    PromptTarget::claudeCodeCli,
                                                               PromptTarget::claudeCodeWeb, PromptTarget::claudeWeb};

// The stored name ("codexCli").
QString promptTargetName(PromptTarget target);
// "PromptTarget.codexCli".
QString promptTargetText(PromptTarget target);
std::optional<PromptTarget> promptTargetFromName(const QString& name);
// The target a copy is made for: a known target gives itself, anything else codexCli.
PromptTarget normalizedTarget(std::optional<PromptTarget> target);
PromptTarget normalizedTarget(int rawValue);

} // namespace quillory
