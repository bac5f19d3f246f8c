#pragma once

namespace quillory {

// A full-text match in a text on screen; `isModified` when the composer text it lies in was
// edited after the search found it.
struct WorkspaceSearchHighlightEntryMatch {
    int start = 0;
    int end = 0;
    bool isModified = false;

    bool operator==(const WorkspaceSearchHighlightEntryMatch&) const = default;
};

} // namespace quillory
