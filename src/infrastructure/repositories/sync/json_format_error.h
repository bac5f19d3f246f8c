#pragma once

#include "core/quillory_error.h"

#include <optional>

namespace quillory {

// A JSON text that does not decode, or not to the shape a stored payload must have. The text itself
// travels in `source` and never in the message, because payloads hold library content.
class JsonFormatError : public QuilloryError {
public:
    JsonFormatError(const QString& message, QString source, std::optional<qint64> offset = std::nullopt)
        : QuilloryError(message)
        , source_(std::move(source))
        , offset_(offset)
    {
    }

    const QString& source() const noexcept { return source_; }
    // Byte offset into the UTF-8 form of the source where decoding stopped, when known.
    std::optional<qint64> offset() const noexcept { return offset_; }

private:
    QString source_;
    std::optional<qint64> offset_;
};

} // namespace quillory
