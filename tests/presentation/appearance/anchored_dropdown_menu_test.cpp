/*
 * Tests a dropdown menu in layers: the arithmetic that places it, the choice of the entry focused
 * first, and a live menu in an active window. In the live tests a helper opens the menu and
 * collects what its finished signal reports, a value for a pick and nullopt for a dismissal. Keys
 * go to whichever widget has the focus, so the window must be active before a test starts.
 */
#include "presentation/appearance/anchored_dropdown_menu.h"
#include "presentation/appearance/anchored_dropdown_placement.h"
#include "presentation/appearance/anchored_dropdown_surface.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(AnchoredDropdownPlacementTest, KeepsTheMenuInsideTheWindow)
{
    const QSize window(800, 600);
    struct Case {
        const char* name;
        QRect anchor;
        int width;
        int height;
        bool alignEnd;
        QRect expected;
    };
    // The menu goes 4 px below the anchor, 100 + 30 + 4 = 134, and stays 8 px inside the window.
    // alignEnd matches right edges: 620 - 220 = 400. Pushed in, x is 800 - 220 - 8 = 572. Near the
    // bottom it flips above: 500 - 4 - 200 = 296. If it fits neither way it slides up to 600 - 8 -
    // 400 = 192, and if too tall it is cut to 600 - 16 = 584.
    for (const Case& c : {
             Case{"below, right edges", QRect(500, 100, 120, 30), 220, 200, true, QRect(400, 134, 220, 200)},
             Case{"below, left edges", QRect(100, 100, 120, 30), 220, 200, false, QRect(100, 134, 220, 200)},
             Case{"left edge pushed in", QRect(700, 100, 80, 30), 220, 200, false, QRect(572, 134, 220, 200)},
             Case{"right edge pushed in", QRect(0, 100, 80, 30), 220, 200, true, QRect(8, 134, 220, 200)},
             Case{"above near the bottom", QRect(100, 500, 120, 30), 220, 200, false, QRect(100, 296, 220, 200)},
             Case{"fits neither", QRect(100, 250, 120, 30), 220, 400, false, QRect(100, 192, 220, 400)},
             Case{"taller than the window", QRect(100, 10, 120, 30), 220, 900, false, QRect(100, 8, 220, 584)},
         }) {
        EXPECT_EQ(AnchoredDropdownPlacement::place(window, c.anchor, c.width, c.height, c.alignEnd), c.expected)
            << c.name;
    }
}

TEST(AnchoredDropdownMenuTest, InitialFocusFallsBackToTheFirstEntry)
{
    // The widgets can be null because the choice of index goes by the values. Value 2 is at index
    // 1, an unknown 9 or no value gives index 0, and an empty list has no index at all.
    std::vector<AnchoredDropdownMenuEntry> entries{{1, nullptr, {}}, {2, nullptr, {}}, {3, nullptr, {}}};
    EXPECT_EQ(AnchoredDropdownMenu::initialFocusedIndex(entries, QVariant(2)), 1u);
    EXPECT_EQ(AnchoredDropdownMenu::initialFocusedIndex(entries, QVariant(9)), 0u);
    EXPECT_EQ(AnchoredDropdownMenu::initialFocusedIndex(entries, std::nullopt), 0u);
    EXPECT_EQ(AnchoredDropdownMenu::initialFocusedIndex({}, QVariant(1)), std::nullopt);
}

class AnchoredDropdownMenuWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(800, 600);
        window.show();
        window.activateWindow();
        // Without an active window no widget has the keyboard focus. A failed ASSERT in SetUp
        // makes GoogleTest skip the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    AnchoredDropdownSurface* open(const QList<QKeySequence>& dismiss = {}, std::optional<QVariant> focus = {})
    {
        std::vector<AnchoredDropdownMenuEntry> entries;
        for (const char* name : {"one", "two", "three"}) {
            // Each entry's value is its name, and the label gets a prefixed object name by which
            // tests find it. The row that takes focus and clicks is the label's parent.
            entries.push_back({QString(name), new QLabel(name), QStringLiteral("item-") + name});
        }
        AnchoredDropdownMenuOptions options;
        options.menuKey = "testMenu";
        options.dismissShortcuts = dismiss;
        options.initialFocusedValue = std::move(focus);
        AnchoredDropdownSurface* surface =
            AnchoredDropdownMenu::show(&window, QRect(600, 40, 100, 30), "Test menu", entries, options);
        QObject::connect(surface, &AnchoredDropdownSurface::finished,
                         [this](const std::optional<QVariant>& value) { results.push_back(value); });
        return surface;
    }

    QWidget window;
    std::vector<std::optional<QVariant>> results;
};

TEST_F(AnchoredDropdownMenuWindowTest, KeyboardMovesAndPicks)
{
    AnchoredDropdownSurface* surface = open({}, QVariant("two"));
    QWidget* card = window.findChild<QWidget*>("testMenu");
    ASSERT_NE(card, nullptr);
    // The anchor ends at x = 700 and y = 70, so a 220 px card aligned to its right edge starts at
    // 480, 4 px lower at 74. Three rows of 36 plus 12 make the height 120.
    EXPECT_EQ(card->geometry(), QRect(480, 74, 220, 3 * 36 + 12));
    QWidget* two = window.findChild<QWidget*>("item-two");
    EXPECT_TRUE(two->parentWidget()->hasFocus());
    // The focused widget is asked for again before each key because Down moves the focus. The
    // first Down goes from two to three and the second stays there; wrapping round would have
    // picked "one".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], QVariant("three"));
    EXPECT_TRUE(surface->isClosed());
}

TEST_F(AnchoredDropdownMenuWindowTest, DismissalsReturnNothing)
{
    struct Case {
        const char* name;
        std::function<void(AnchoredDropdownSurface*)> act;
    };
    for (const Case& c : {
             Case{"escape",
                  [](AnchoredDropdownSurface*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
             Case{"opening shortcut",
                  [](AnchoredDropdownSurface*) {
                      QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
                  }},
             Case{"tap outside",
                  [this](AnchoredDropdownSurface* s) {
                      // The card begins at x = 480, so the point (20, 500) is on the surface but
                      // well outside it.
                      QTest::mouseClick(s, Qt::LeftButton, {}, {20, 500});
                  }},
         }) {
        results.clear();
        AnchoredDropdownSurface* surface = open({QKeySequence(Qt::CTRL | Qt::Key_P)});
        c.act(surface);
        ASSERT_EQ(results.size(), 1u) << c.name;
        EXPECT_EQ(results[0], std::nullopt) << c.name;
        // Deferred deletions wait for an event loop, which the test is not running here. Flushing
        // them removes widgets already scheduled for deletion before the next case opens its menu.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(AnchoredDropdownMenuWindowTest, ATapOnTheCardBetweenRowsKeepsItOpen)
{
    AnchoredDropdownSurface* surface = open();
    QWidget* card = window.findChild<QWidget*>("testMenu");
    // y = 3 lies in the strip above the first row, so the click hits the card itself and must
    // neither pick nor dismiss.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 3));
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(surface->isClosed());
    QTest::mouseClick(window.findChild<QWidget*>("item-one")->parentWidget(), Qt::LeftButton);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], QVariant("one"));
}

} // namespace
} // namespace quillory
