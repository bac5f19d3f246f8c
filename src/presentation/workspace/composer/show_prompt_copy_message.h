#pragma once

#include "application/services/prompt_copy/prompt_copy_message.h"

#include <optional>

class QWidget;

namespace quillory {

// A copy's outcome as the toast of its tone; nothing when the copy had nothing to say.
void showPromptCopyMessage(const QWidget* context, const std::optional<PromptCopyMessage>& message);

} // namespace quillory
