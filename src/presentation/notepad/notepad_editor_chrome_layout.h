#pragma once

#include <optional>

namespace quillory {

// The widths of the line-number gutter and the minimap beside the active prompt's editor, from
// the width the block has: a narrow gutter below 240 px, and a minimap only from 300 px, 11 % of
// the width between 48 and 90 px.
struct NotepadEditorChromeLayout {
    int gutterWidth = 52;
    // None: no minimap.
    std::optional<int> minimapWidth;

    static NotepadEditorChromeLayout forBlockWidth(double width);

    bool operator==(const NotepadEditorChromeLayout&) const = default;
};

} // namespace quillory
