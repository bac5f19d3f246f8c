/*
 * Converts prompt targets to and from their names, and maps values outside the enumeration to
 * codexCli.
 */
#include "core/prompt_target.h"

namespace quillory {
namespace {

// Shares its indexes with kAllPromptTargets and the enumerator values, so all three must be
// reordered or extended together.
constexpr std::array<const char*, 6> kNames{"codexCli",      "codexWeb",      "chatGptWeb",
                                            "claudeCodeCli", "claudeCodeWeb", "claudeWeb"};

} // namespace

QString promptTargetName(PromptTarget target)
{
    // Normalising first keeps the index inside kNames: a target cast from 9 gives "codexCli".
    return QString::fromLatin1(kNames[static_cast<std::size_t>(normalizedTarget(static_cast<int>(target)))]);
}

QString promptTargetText(PromptTarget target)
{
    return QStringLiteral("PromptTarget.") + promptTargetName(target);
}

std::optional<PromptTarget> promptTargetFromName(const QString& name)
{
    for (std::size_t index = 0; index < kNames.size(); ++index) {
        // The match is exact and case-sensitive; unlike normalizedTarget(), an unknown name gives
        // no target.
        if (name == QLatin1String(kNames[index])) {
            return kAllPromptTargets[index];
        }
    }
    return std::nullopt;
}

PromptTarget normalizedTarget(std::optional<PromptTarget> target)
{
    return target ? normalizedTarget(static_cast<int>(*target)) : PromptTarget::codexCli;
}

PromptTarget normalizedTarget(int rawValue)
{
    // Rejecting negatives before the unsigned cast keeps them from becoming huge indexes.
    if (rawValue >= 0 && rawValue < static_cast<int>(kAllPromptTargets.size())) {
        return kAllPromptTargets[static_cast<std::size_t>(rawValue)];
    }
    return PromptTarget::codexCli;
}

} // namespace quillory
