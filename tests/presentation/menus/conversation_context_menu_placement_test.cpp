#include "presentation/menus/conversation_context_menu_placement.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

using Placement = ConversationContextMenuPlacement;

TEST(ConversationContextMenuPlacementTest, KeepsBothSurfacesInsideTheWindow)
{
    struct Case {
        const char* name;
        QSize window;
        QPoint position;
        int entries;
        std::optional<int> submenuEntry;
        int submenuRows;
        QRect main;
        std::optional<QRect> submenu;
    };
    const Case cases[] = {
        {"plenty of room", QSize(1200, 800), QPoint(100, 100), 7, std::nullopt, 0, QRect(100, 100, 220, 264),
         std::nullopt},
        // The submenu lies on the row of its entry, overlapping the list by 4 px.
        {"priority submenu", QSize(1200, 800), QPoint(100, 100), 7, 2, 5, QRect(100, 100, 220, 264),
         QRect(316, 178, 220, 192)},
        // 100 px from the right edge: the list is pushed in, and the submenu opens on its left.
        {"near the right edge", QSize(1200, 800), QPoint(1100, 100), 7, 2, 5, QRect(972, 100, 220, 264),
         QRect(756, 178, 220, 192)},
        {"near the bottom", QSize(1200, 800), QPoint(100, 700), 7, std::nullopt, 0, QRect(100, 528, 220, 264),
         std::nullopt},
        // A long project list is as high as the window less 16 px.
        {"long project list", QSize(1200, 600), QPoint(100, 100), 8, 6, 40, QRect(100, 100, 220, 300),
         QRect(316, 8, 220, 584)},
        {"empty project list", QSize(1200, 800), QPoint(100, 100), 7, 5, 0, QRect(100, 100, 220, 264),
         QRect(316, 286, 220, 12)},
        {"left and top margins", QSize(1200, 800), QPoint(-20, 2), 7, std::nullopt, 0, QRect(8, 8, 220, 264),
         std::nullopt},
        {"tiny window", QSize(200, 30), QPoint(50, 10), 7, std::nullopt, 0, QRect(8, 8, 220, 36), std::nullopt},
    };
    for (const Case& item : cases) {
        const Placement::Result placed =
            Placement::place(item.window, item.position, item.entries, item.submenuEntry, item.submenuRows);
        EXPECT_EQ(placed.main, item.main) << item.name;
        EXPECT_EQ(placed.submenu, item.submenu) << item.name;
    }
}

} // namespace
} // namespace quillory
