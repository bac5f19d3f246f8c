#pragma once

#include "application/services/prompt_copy/prompt_clipboard_bundle.h"

#include <qcoro/qcorotask.h>

namespace quillory {

// The platform's way of placing a bundle. `placed` means the clipboard now holds the text (none
// when it is empty) with the images and files; `notPlaced` (no handler on this platform, or the
// platform refused) means nothing may be assumed to be on the clipboard. Any other failure throws.
class PromptClipboardBundleChannel {
public:
    enum class Outcome { placed, notPlaced };

    virtual ~PromptClipboardBundleChannel() = default;
    virtual QCoro::Task<Outcome> copyPromptBundle(PromptClipboardBundle bundle) = 0;
};

} // namespace quillory
