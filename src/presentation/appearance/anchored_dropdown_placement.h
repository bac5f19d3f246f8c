#pragma once

#include <QRect>

namespace quillory {

// Where an anchored menu goes: below its anchor (4 px gap), or above when it does not fit below,
// kept 8 px inside the window, and never taller than the window less 16 px.
class AnchoredDropdownPlacement {
public:
    static constexpr int margin = 8;
    static constexpr int gap = 4;

    AnchoredDropdownPlacement() = delete;

    // `alignEndToAnchor`: the menu's right edge on the anchor's right edge, else left on left.
    static QRect place(const QSize& window, const QRect& anchor, int width, int requestedHeight, bool alignEndToAnchor);
    // The same, kept 8 px inside the right and bottom edges of `bounds` (a calling view's box in
    // the window) rather than the window's; the window's left and top margins still hold.
    static QRect place(const QSize& window, const QRect& anchor, int width, int requestedHeight, bool alignEndToAnchor,
                       const QRect& bounds);
};

} // namespace quillory
