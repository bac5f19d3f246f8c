#pragma once

namespace quillory {

// A half-open range [start, end) of UTF-16 units in a searched text.
struct SearchTextRange {
    int start = 0;
    int end = 0;

    int length() const { return end - start; }
    bool operator==(const SearchTextRange&) const = default;
    auto operator<=>(const SearchTextRange&) const = default;
};

} // namespace quillory
