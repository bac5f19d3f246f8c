#pragma once

namespace quillory {

// One search match to paint behind a text: the code units [start, end) of that text (UTF-16).
// The range is taken as given: it may be empty, inverted or reach outside the text, and the
// painter copes with each. `isActive` marks the find-in-view match the user is on; `isModified`
// a match whose text was edited after it was found.
struct TextMatchHighlight {
    int start = 0;
    int end = 0;
    bool isActive = false;
    bool isModified = false;

    bool operator==(const TextMatchHighlight&) const = default;
};

} // namespace quillory
