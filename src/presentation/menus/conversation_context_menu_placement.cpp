/*
 * Computes the rectangles of both menu surfaces from plain numbers, without touching a widget. The
 * main list is clamped into the window first, and the submenu is then derived from its final
 * position.
 */
#include "presentation/menus/conversation_context_menu_placement.h"

#include <algorithm>

namespace quillory {

ConversationContextMenuPlacement::Result
ConversationContextMenuPlacement::place(const QSize& window, const QPoint& position, int mainEntryCount,
                                        std::optional<int> submenuEntryIndex, int submenuRowCount)
{
    const int W = window.width();
    const int H = window.height();
    // Never below one row, even in a window too low for the margins.
    const int tallest = std::max(H - 2 * kMargin, kRowHeight);
    const int mainHeight = std::min(2 * kListPadding + kRowHeight * mainEntryCount, tallest);
    // std::clamp wants low <= high; a window narrower than the menu keeps it at the margin.
    const int left = std::clamp(position.x(), kMargin, std::max(kMargin, W - kWidth - kMargin));
    const int top = std::clamp(position.y(), kMargin, std::max(H - mainHeight - kMargin, kMargin));
    Result result{.main = QRect(left, top, kWidth, mainHeight), .submenu = std::nullopt};
    if (!submenuEntryIndex) {
        return result;
    }
    const int anchor = top + kListPadding + kRowHeight * *submenuEntryIndex;
    const int submenuHeight = std::min(2 * kListPadding + kRowHeight * submenuRowCount, tallest);
    const int submenuTop = std::clamp(anchor, kMargin, std::max(H - submenuHeight - kMargin, kMargin));
    int submenuLeft = left + kSubmenuOffset;
    // In a window 800 px wide with left at 400, 400 + 216 + 220 + 8 = 844 does not fit, so the
    // submenu goes to 400 - 216 = 184.
    if (left + kSubmenuOffset + kWidth + kMargin > W) {
        submenuLeft = std::clamp(left - kSubmenuOffset, kMargin, std::max(kMargin, W - kWidth - kMargin));
    }
    result.submenu = QRect(submenuLeft, submenuTop, kWidth, submenuHeight);
    return result;
}

} // namespace quillory
