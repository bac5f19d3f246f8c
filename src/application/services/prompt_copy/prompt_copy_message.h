#pragma once

#include "application/services/prompt_copy/prompt_clipboard_copy_result.h"
#include "core/prompt_target.h"

#include <QString>

namespace quillory {

// The one message a copy ends with, and how it reads: news, success or failure.
struct PromptCopyMessage {
    enum class Tone { info, success, error };

    QString text;
    Tone tone = Tone::info;

    static inline const QString kCopyFailed = QStringLiteral("Copying to the clipboard failed.");

    // The message for a finished copy to `target`.
    static PromptCopyMessage forResult(const PromptClipboardCopyResult& result, PromptTarget target);
    static PromptCopyMessage copyFailed() { return {kCopyFailed, Tone::error}; }

    bool operator==(const PromptCopyMessage&) const = default;
};

} // namespace quillory
