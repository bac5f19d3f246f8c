/*
 * Computes the menu's rectangle from sizes alone, touching no widget. The height is settled first,
 * because both the lowest allowed top and the position above the anchor depend on it.
 */
#include "presentation/appearance/anchored_dropdown_placement.h"

#include <algorithm>

namespace quillory {

QRect AnchoredDropdownPlacement::place(const QSize& window, const QRect& anchor, int width, int requestedHeight,
                                       bool alignEndToAnchor)
{
    return place(window, anchor, width, requestedHeight, alignEndToAnchor, QRect(QPoint(0, 0), window));
}

QRect AnchoredDropdownPlacement::place(const QSize& window, const QRect& anchor, int width, int requestedHeight,
                                       bool alignEndToAnchor, const QRect& bounds)
{
    const int height = std::min(requestedHeight, std::max(0, window.height() - 2 * margin));
    // The outer max keeps the upper limit from falling below margin, which std::clamp requires.
    const int maxLeft = std::max(margin, bounds.x() + bounds.width() - width - margin);
    const int maxTop = std::max(margin, bounds.y() + bounds.height() - height - margin);
    // QRect's right() is the last pixel inside; the anchor's right edge lies one past it.
    const int anchorRight = anchor.x() + anchor.width();
    const int anchorBottom = anchor.y() + anchor.height();
    const int left = std::clamp(alignEndToAnchor ? anchorRight - width : anchor.x(), margin, maxLeft);
    int top = anchorBottom + gap;
    // In a 600 px window, a 192 px menu has maxTop 400. An anchor at y 560, 30 px high, would put
    // it at 594, so it goes above, at 364.
    if (top > maxTop) {
        top = anchor.y() - height - gap;
        if (top < margin) {
            top = maxTop;
        }
    }
    top = std::clamp(top, margin, maxTop);
    return {left, top, width, height};
}

} // namespace quillory
