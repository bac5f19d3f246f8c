/*
 * Opens the date group menu and the prompt status menu over one shared window and checks where
 * their surfaces land and what they answer. Both come as an AnchoredDropdownSurface, whose
 * finished signal carries the chosen value or nothing. pick() clicks an entry and hands back that
 * value, which the date group tests turn into a selection with selectionOf(). The window has to be
 * shown before a menu is opened on it.
 */
#include "presentation/appearance/anchored_dropdown_surface.h"
#include "presentation/appearance/dropdown_row.h"
#include "presentation/menus/date_group_bulk_menu.h"
#include "presentation/menus/menu_row_view.h"
#include "presentation/menus/prompt_status_menu.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

class PointerMenusTest : public ::testing::Test {
protected:
    // Called again for each case with a new size; the menus are placed against the window as it
    // stands when they open.
    void show(QSize size)
    {
        window.resize(size);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Returns what the surface answers during the click. std::nullopt stands both for a finish
    // without a choice and for no finish at all, so callers compare against a concrete value.
    static std::optional<QVariant> pick(AnchoredDropdownSurface* surface, const QString& key)
    {
        std::optional<QVariant> picked;
        QObject::connect(surface, &AnchoredDropdownSurface::finished,
                         [&picked](const std::optional<QVariant>& value) { picked = value; });
        auto* view = surface->findChild<QWidget*>(key);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value; the check below then avoids clicking on null.
        EXPECT_NE(view, nullptr) << key.toStdString();
        if (view != nullptr) {
            // The key names a view inside the row, and the click goes to the row around it.
            QTest::mouseClick(view->parentWidget(), Qt::LeftButton, {}, QPoint(10, 10));
        }
        return picked;
    }

    QWidget window;
};

TEST_F(PointerMenusTest, TheDateGroupMenuOpensBesideThePointerInsideTheWindow)
{
    struct Case {
        const char* name;
        QSize window;
        QPoint pointer;
        QRect surface;
    };
    // The surface is 220 by 84 px, kept 4 px from the pointer and 8 px from the window's edges.
    // Bottom right: x is 800 - 8 - 220 = 572, and y is 590 - 4 - 84 = 502 because 594 + 84 would
    // pass 592. Short window: above would start at 60 - 4 - 84 = -28, so y is 150 - 8 - 84 = 58.
    const Case cases[] = {
        {"room below", QSize(800, 600), QPoint(100, 100), QRect(100, 104, 220, 84)},
        // Near the bottom-right corner: above the pointer, its right edge 8 px inside.
        {"bottom right", QSize(800, 600), QPoint(780, 590), QRect(572, 502, 220, 84)},
        // Fits neither below nor above: as low as the margin allows.
        {"short window", QSize(400, 150), QPoint(50, 60), QRect(50, 58, 220, 84)},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        show(item.window);
        AnchoredDropdownSurface* menu =
            DateGroupBulkMenu::show(&window, item.pointer, DateGroupBulkMenu::sidebarDoneDays());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->surface()->geometry(), item.surface);
        EXPECT_EQ(menu->surface()->objectName(), QStringLiteral("conversation-done-day-bulk-context-menu"));
        // Ends this menu before the next case resizes the window.
        menu->close(std::nullopt);
    }
}

TEST_F(PointerMenusTest, TheDateGroupMenuAnswersTheChosenEntryOrNothing)
{
    show(QSize(800, 600));
    const DateGroupBulkMenu::Texts texts = DateGroupBulkMenu::sidebarDoneDays();
    EXPECT_EQ(
        DateGroupBulkMenu::selectionOf(pick(DateGroupBulkMenu::show(&window, QPoint(50, 50), texts),
                                            QStringLiteral("conversation-done-day-bulk-context-item-collapse-all"))),
        DateGroupBulkMenuSelection::collapseAll);
    EXPECT_EQ(
        DateGroupBulkMenu::selectionOf(pick(DateGroupBulkMenu::show(&window, QPoint(50, 50), texts),
                                            QStringLiteral("conversation-done-day-bulk-context-item-expand-all"))),
        DateGroupBulkMenuSelection::expandAll);

    AnchoredDropdownSurface* menu = DateGroupBulkMenu::show(&window, QPoint(50, 50), texts);
    int finished = 0;
    // Starts with a value, so that the final check proves the signal delivered an empty answer
    // rather than none.
    std::optional<QVariant> value = QVariant(1);
    QObject::connect(menu, &AnchoredDropdownSurface::finished, [&](const std::optional<QVariant>& picked) {
        ++finished;
        value = picked;
    });
    QTest::keyClick(menu, Qt::Key_Escape);
    // A second Escape after the menu has finished must not emit again.
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(DateGroupBulkMenu::selectionOf(value), std::nullopt);
}

TEST_F(PointerMenusTest, TheDateGroupMenuDoesNotOpenWithoutAShownWindow)
{
    // Never shown, so show() has to return null; callers must expect that.
    QWidget hidden;
    EXPECT_EQ(DateGroupBulkMenu::show(&hidden, QPoint(10, 10), DateGroupBulkMenu::sidebarDoneDays()), nullptr);
}

// The status menu keeps inside the card (or row) it was opened on, as far as the window allows.
TEST_F(PointerMenusTest, TheStatusMenuKeepsInsideTheCallersBox)
{
    struct Case {
        const char* name;
        QRect caller;
        QPoint pointer;
        QRect surface;
    };
    // The surface is 192 px high. The card 260 px down gives 260 - 192 - 8 = 60. The row ends at
    // 160, where the same sum is -40, so the window's own 8 px margin wins. The last card's right
    // edge is at 420, which puts x at 420 - 220 - 8 = 192.
    const Case cases[] = {
        // Below would pass the bound of 600 - 192 - 8 = 400: above the pointer, 500 - 192 - 4.
        {"a card with room above", QRect(20, 100, 500, 500), QPoint(100, 500), QRect(100, 304, 220, 192)},
        // Fits neither below nor above within the card: as low as its bottom edge allows.
        {"a card ending 260 px down", QRect(20, 40, 500, 220), QPoint(100, 200), QRect(100, 60, 220, 192)},
        {"a row ending higher than 208 px", QRect(20, 10, 500, 150), QPoint(100, 100), QRect(100, 8, 220, 192)},
        // Its right edge 8 px inside the card's, not the window's.
        {"near the card's right edge", QRect(20, 0, 400, 500), QPoint(390, 50), QRect(192, 55, 220, 192)},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // Larger than every caller's box, so that the box sets the bottom and right limits rather
        // than the window.
        show(QSize(800, 700));
        AnchoredDropdownSurface* menu =
            PromptStatusMenu::show(&window, QStringLiteral("OPEN"), item.pointer, item.caller);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->surface()->geometry(), item.surface);
        menu->close(std::nullopt);
    }
}

TEST_F(PointerMenusTest, TheStatusMenuChecksTheCurrentStatusAndAnswersTheChosenOneEvenWhenUnchanged)
{
    show(QSize(800, 600));
    // No caller's box is passed here; the test is about the rows, not the placing.
    AnchoredDropdownSurface* menu = PromptStatusMenu::show(&window, QStringLiteral("DONE"), QPoint(100, 100));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->surface()->objectName(), QStringLiteral("dialog-status-context-menu"));
    // Gathers every checked row, so a second check mark would fail the test as well as a missing
    // one.
    QStringList checked;
    for (MenuRowView* row : menu->findChildren<MenuRowView*>()) {
        if (row->showsCheck()) {
            checked.append(row->label()->text());
        }
    }
    EXPECT_EQ(checked, QStringList{QStringLiteral("DONE")});
    // DONE is already the current status, yet choosing it has to answer DONE and not an empty
    // value, which would read as a dismissal.
    EXPECT_EQ(pick(menu, QStringLiteral("dialog-status-context-item-DONE")), QVariant(QStringLiteral("DONE")));
}

} // namespace
} // namespace quillory
