#pragma once

#include "core/utils/log_details.h"

namespace quillory {

// Bounds what one entry can put into the log. Values arrive as JSON already (callers turn enums
// into their names and URLs, durations and times into text), so what is left is cutting long texts.
class AppLogSanitizer {
public:
    AppLogSanitizer() = delete;

    // Longer texts are cut to this many UTF-16 units followed by "...".
    static constexpr int kMaxTextLength = 400;

    // Strings longer than the limit are cut, in objects and arrays at any depth; keys keep their
    // order and are never cut; null, numbers and booleans stay as they are.
    static LogDetails sanitizeValue(const LogDetails& value);
    // An object with every value sanitised. Null gives an empty object; any other non-object
    // value is kept under the key "value" so that it is not lost.
    static LogDetails sanitizeDetails(const LogDetails& details);
};

} // namespace quillory
