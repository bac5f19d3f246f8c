#pragma once

#include "core/prompt_target.h"

#include <QString>

namespace quillory {

// The target's name as the user reads it ("Codex CLI", "ChatGPT Web").
QString promptTargetLabel(PromptTarget target);
// The shorter name of the copy menu: "Claude CLI" for Claude Code CLI, "others" for Codex Web.
QString promptTargetCopyLabel(PromptTarget target);
// A stored or passed target name, including the short names of earlier versions ("codex",
// "chatGpt", "claude"); anything unknown is codexCli.
PromptTarget promptTargetFromRawName(const QString& rawName);

} // namespace quillory
