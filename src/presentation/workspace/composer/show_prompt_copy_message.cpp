/*
 * Maps the message's tone to the toast's: success and error carry over, and whatever else there is
 * becomes info. Without a message it returns before a toast is asked for.
 */
#include "presentation/workspace/composer/show_prompt_copy_message.h"

#include "presentation/toast/show_app_toast.h"

namespace quillory {

void showPromptCopyMessage(const QWidget* context, const std::optional<PromptCopyMessage>& message)
{
    if (!message) {
        return;
    }
    const AppToastTone tone = message->tone == PromptCopyMessage::Tone::success ? AppToastTone::success
                              : message->tone == PromptCopyMessage::Tone::error ? AppToastTone::error
                                                                                : AppToastTone::info;
    showAppToast(context, message->text, tone);
}

} // namespace quillory
