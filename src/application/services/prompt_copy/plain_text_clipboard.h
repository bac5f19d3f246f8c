#pragma once

#include <QString>

namespace quillory {

// The system clipboard's text. A failure throws.
class PlainTextClipboard {
public:
    virtual ~PlainTextClipboard() = default;
    virtual void setText(const QString& text) = 0;
};

} // namespace quillory
