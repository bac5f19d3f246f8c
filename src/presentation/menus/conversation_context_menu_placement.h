#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace quillory {

// Where the task menu's two surfaces go in a window of the given size: the main list at the
// point, kept 8 px inside; the open submenu beside the row that opened it, on the right (over-
// lapping by 4 px) or, when it would leave the window, on the left. No surface is taller than the
// window less 16 px.
class ConversationContextMenuPlacement {
public:
    static constexpr int kMargin = 8;
    static constexpr int kWidth = 220;
    static constexpr int kRowHeight = 36;
    static constexpr int kListPadding = 6;
    static constexpr int kSubmenuOffset = 216;

    struct Result {
        QRect main;
        std::optional<QRect> submenu;
    };

    ConversationContextMenuPlacement() = delete;

    // `submenuEntryIndex`: the position in the main list of the open submenu's entry, none when
    // no submenu is open or the list has no entry for it.
    static Result place(const QSize& window, const QPoint& position, int mainEntryCount,
                        std::optional<int> submenuEntryIndex, int submenuRowCount);
};

} // namespace quillory
