#pragma once

#include <QString>

namespace quillory {

// Checks that `text` is a JSON value of any kind before it is stored under `fieldName`. Throws a
// JsonFormatError "Invalid JSON for <fieldName>: <decoder message>" when it does not decode.
void validateJsonPayload(const QString& text, const QString& fieldName);

} // namespace quillory
