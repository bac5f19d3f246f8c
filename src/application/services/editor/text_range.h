#pragma once

#include <algorithm>

namespace quillory {

// A stretch of text between two UTF-16 offsets. (-1, -1) is the empty range that stands for
// "no range" (no composing region, a search range that fell off the text).
struct TextRange {
    int start = -1;
    int end = -1;

    static constexpr TextRange empty() { return {}; }
    static constexpr TextRange collapsed(int offset) { return {offset, offset}; }

    constexpr bool isValid() const { return start >= 0 && end >= 0; }
    constexpr bool isCollapsed() const { return start == end; }
    constexpr bool isNormalized() const { return start <= end; }
    constexpr bool contains(int offset) const { return start <= offset && offset < end; }

    // Both ends clamped into 0..length; a range with a negative end stands for no range and
    // becomes the empty range.
    constexpr TextRange clampedTo(int length) const
    {
        if (!isValid()) {
            return empty();
        }
        return {std::clamp(start, 0, length), std::clamp(end, 0, length)};
    }

    constexpr bool operator==(const TextRange&) const = default;
};

} // namespace quillory
