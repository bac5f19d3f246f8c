#pragma once

#include "application/services/prompt_copy/plain_text_clipboard.h"

namespace quillory {

// The system clipboard's text through QClipboard.
class QtPlainTextClipboard final : public PlainTextClipboard {
public:
    void setText(const QString& text) override;
};

} // namespace quillory
