/*
 * Checks a popup menu that moves a prompt up or down: where it opens, which buttons it enables and
 * focuses, what it signals on a click, and the shape of its window. Placement is a static
 * calculation tested with plain rectangles, while the other tests build the menu on a host widget.
 * Where popup() is used, the anchor and bounds are given in global coordinates.
 */
#include "presentation/workspace/timeline/dialog_reorder_menu.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(DialogReorderMenuTest, MeetsTheAnchorsRightEdgeBelowOrAboveItAndStaysInside)
{
    const QRect bounds(0, 0, 1000, 700);
    struct Case {
        const char* name;
        QRect anchor;
        QPoint topLeft;
    };
    // The menu is 220 by 84 and keeps 4 px from the anchor and 8 px from the bounds. Below the
    // first anchor its top is 100 + 28 + 4 = 132. Below the anchor at 650 it would end at 766,
    // past 700, so it opens at 650 - 4 - 84 instead. In the last case neither side fits, and it is
    // held at 700 - 8 - 84.
    const std::vector<Case> cases = {
        {"below, right edges meeting", QRect(500, 100, 28, 28), QPoint(528 - 220, 132)},
        // An anchor 4 px from the right edge: the menu ends 8 px before it.
        {"near the right edge", QRect(1000 - 4 - 28, 100, 28, 28), QPoint(1000 - 228, 132)},
        {"near the left edge", QRect(0, 100, 28, 28), QPoint(8, 132)},
        {"near the bottom opens above", QRect(500, 650, 28, 28), QPoint(308, 650 - 88)},
        {"no room above or below", QRect(500, 40, 28, 640), QPoint(308, 700 - 92)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DialogReorderMenu::placement(c.anchor, bounds), c.topLeft);
        // The same in a window that is not at the screen's origin.
        EXPECT_EQ(DialogReorderMenu::placement(c.anchor.translated(200, 50), bounds.translated(200, 50)),
                  c.topLeft + QPoint(200, 50));
    }
    EXPECT_EQ(DialogReorderMenu::kWidth, 220);
    EXPECT_EQ(DialogReorderMenu::kHeight, 84);
}

TEST(DialogReorderMenuTest, EnablesOnlyTheMovesThePromptCanMakeAndFocusesTheFirstOfThem)
{
    struct Case {
        const char* name;
        bool canMoveUp;
        bool canMoveDown;
        const char* focused;
    };
    const std::vector<Case> cases = {
        {"first prompt", false, true, "dialogReorderMenuItemMoveDown"},
        {"middle prompt", true, true, "dialogReorderMenuItemMoveUp"},
        {"only prompt", false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        host.resize(600, 400);
        host.show();
        // The host owns the menu as its parent, so an assertion that leaves the test early does
        // not leak it.
        auto* menu = new DialogReorderMenu(c.canMoveUp, c.canMoveDown, true, &host);
        menu->popup(QRect(host.mapToGlobal(QPoint(300, 100)), QSize(28, 28)),
                    QRect(host.mapToGlobal(QPoint(0, 0)), host.size()));
        auto* up = menu->findChild<QPushButton*>("dialogReorderMenuItemMoveUp");
        auto* down = menu->findChild<QPushButton*>("dialogReorderMenuItemMoveDown");
        ASSERT_NE(up, nullptr);
        ASSERT_NE(down, nullptr);
        EXPECT_EQ(up->text(), "Move up");
        EXPECT_EQ(down->text(), "Move down");
        EXPECT_EQ(up->isEnabled(), c.canMoveUp);
        EXPECT_EQ(down->isEnabled(), c.canMoveDown);
        QWidget* focus = menu->focusWidget();
        // With both moves disabled nothing takes the focus. A missing widget and a null expected
        // name both become an empty string, so one comparison covers that case too.
        EXPECT_EQ(focus != nullptr ? focus->objectName() : QString(), c.focused ? QString(c.focused) : QString());
        menu->close();
    }
}

TEST(DialogReorderMenuTest, AChosenItemClosesTheMenuWithItsMoveAndADisabledOneDoesNothing)
{
    QWidget host;
    host.resize(600, 400);
    host.show();
    auto* menu = new DialogReorderMenu(false, true, false, &host);
    QSignalSpy chosen(menu, &DialogReorderMenu::chosen);
    QSignalSpy closed(menu, &DialogReorderMenu::closed);
    menu->popup(QRect(host.mapToGlobal(QPoint(300, 100)), QSize(28, 28)),
                QRect(host.mapToGlobal(QPoint(0, 0)), host.size()));
    // The click on the disabled item must also leave the menu open, as the next click needs it.
    QTest::mouseClick(menu->findChild<QPushButton*>("dialogReorderMenuItemMoveUp"), Qt::LeftButton);
    EXPECT_EQ(chosen.count(), 0);
    QTest::mouseClick(menu->findChild<QPushButton*>("dialogReorderMenuItemMoveDown"), Qt::LeftButton);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<DialogReorderMenu::Action>(), DialogReorderMenu::Action::moveDown);
    EXPECT_EQ(closed.count(), 1);
}

// Where no compositor blends a translucent window, its clear corners would show black: the
// window is cut to its rounded card instead.
TEST(DialogReorderMenuTest, IsCutToItsRoundedCorners)
{
    QWidget host;
    host.resize(600, 400);
    host.show();
    auto* menu = new DialogReorderMenu(true, true, false, &host);
    // The mask is read without popup(), so it has to be in place as soon as the menu is built.
    const QRegion shape = menu->mask();
    const int right = DialogReorderMenu::kWidth - 1;
    const int bottom = DialogReorderMenu::kHeight - 1;
    for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)}) {
        EXPECT_FALSE(shape.contains(corner)) << corner.x() << "," << corner.y();
    }
    // The middles of the top and left edges still belong to the window, so the cut takes the
    // corners without trimming those sides.
    for (const QPoint inside : {QPoint(DialogReorderMenu::kWidth / 2, 0), QPoint(0, DialogReorderMenu::kHeight / 2),
                                QPoint(12, 12), QPoint(right - 12, bottom - 12)}) {
        EXPECT_TRUE(shape.contains(inside)) << inside.x() << "," << inside.y();
    }
    delete menu;
}

} // namespace
} // namespace quillory
