#pragma once

#include <QKeySequence>
#include <QList>
#include <QRect>
#include <QString>
#include <QVariant>

#include <optional>

namespace quillory {

struct AnchoredDropdownMenuOptions {
    // The menu's right edge on the anchor's right edge; false: left edges.
    bool alignEndToAnchor = true;
    // Further shortcuts that close the menu with no value (the one that opened it).
    QList<QKeySequence> dismissShortcuts;
    // The entry that takes the focus at opening; the first when none matches.
    std::optional<QVariant> initialFocusedValue;
    int itemHeight = 36;
    QString menuKey;
    int menuWidth = 220;
    // The box, in the window's coordinates, whose right and bottom edges the menu keeps 8 px
    // inside (the calling view's); none: the window's.
    std::optional<QRect> bounds;
};

} // namespace quillory
