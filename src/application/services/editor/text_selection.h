#pragma once

#include <algorithm>

namespace quillory {

// Which side of a line break a caret at a wrap position belongs to.
enum class TextAffinity { upstream, downstream };

// The selection of an editing value: the fixed end (base) and the moving end (extent), in UTF-16
// offsets. A selection with a negative end is invalid: the text has no caret.
struct TextSelection {
    int baseOffset = -1;
    int extentOffset = -1;
    TextAffinity affinity = TextAffinity::downstream;
    // Whether the user made the selection in a direction that must be kept (extent before base).
    bool isDirectional = false;

    static constexpr TextSelection collapsed(int offset, TextAffinity affinity = TextAffinity::downstream)
    {
        return {offset, offset, affinity, false};
    }

    constexpr int start() const { return std::min(baseOffset, extentOffset); }
    constexpr int end() const { return std::max(baseOffset, extentOffset); }
    constexpr bool isValid() const { return start() >= 0; }
    constexpr bool isCollapsed() const { return baseOffset == extentOffset; }

    // Base and extent clamped into 0..length, keeping affinity and direction. An invalid
    // selection is left as it is: there is no caret to move.
    constexpr TextSelection clampedTo(int length) const
    {
        if (!isValid()) {
            return *this;
        }
        return {std::clamp(baseOffset, 0, length), std::clamp(extentOffset, 0, length), affinity, isDirectional};
    }

    constexpr bool operator==(const TextSelection&) const = default;
};

} // namespace quillory
