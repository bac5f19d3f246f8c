#pragma once

#include "application/services/prompt_copy/prompt_clipboard_bundle_channel.h"

namespace quillory {

// The bundle channel of a platform whose clipboard holds one item at a time (X11, Wayland): it
// cannot carry text together with separate images and files, so it never places a bundle and the
// copies fall back to their plain texts.
class UnavailablePromptClipboardBundleChannel final : public PromptClipboardBundleChannel {
public:
    QCoro::Task<Outcome> copyPromptBundle(PromptClipboardBundle) override { co_return Outcome::notPlaced; }
};

} // namespace quillory
