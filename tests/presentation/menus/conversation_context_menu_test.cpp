/*
 * Opens the conversation context menu over an active window, sends it keys, clicks, hovers and
 * secondary presses, and checks the rows it lists, where its surfaces lie and which selection it
 * reports. open() connects the menu's finished signal to results, so a test reads the outcome
 * there: one entry per finish, std::nullopt where the menu closed without a choice. Rows are
 * reached by object name through row(), and expected geometry follows from the opening point (100,
 * 100) that open() uses.
 */
#include "presentation/appearance/dropdown_row.h"
#include "presentation/menus/conversation_context_menu.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using Selection = std::optional<ConversationMenuSelection>;

// Records the buttons pressed on it, to see a forwarded secondary press arrive.
class PressTarget final : public QWidget {
public:
    using QWidget::QWidget;
    QList<Qt::MouseButton> pressed;

protected:
    // Leaving out the base call keeps the event accepted; QWidget's own handler would ignore it
    // and let the press travel on to the window.
    void mousePressEvent(QMouseEvent* event) override { pressed.append(event->button()); }
};

ConversationMenuTask task(qint64 prompts)
{
    return ConversationMenuTask{.id = QStringLiteral("t1"),
                                .projectId = QStringLiteral("p1"),
                                .status = QStringLiteral("OPEN"),
                                .title = QStringLiteral("Plan"),
                                .priority = 2,
                                .dialogCount = prompts};
}

QStringList rowLabels(QWidget* surface)
{
    QStringList labels;
    // findChildren returns the rows in child order, not by position, so the expected lists rely on
    // rows being created from top to bottom.
    for (DropdownRow* row : surface->findChildren<DropdownRow*>()) {
        labels.append(row->accessibleName());
    }
    return labels;
}

class ConversationContextMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(1000, 700);
        target = new PressTarget(&window);
        // Spans x 600 to 800 and y 400 to 500, clear of the menu's list, which starts at (100,
        // 100) and is 220 px wide.
        target->setGeometry(600, 400, 200, 100);
        window.show();
        window.activateWindow();
        // hasFocus() is true only in an active window, so the focus checks need this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    ConversationContextMenu* open(qint64 prompts, ConversationContextMenu::Options options = {})
    {
        ConversationContextMenu* menu =
            ConversationContextMenu::show(&window, QPoint(100, 100), task(prompts), {}, options);
        // Connected once show() has returned, so a finish during show() itself would not be
        // recorded. Results of several menus in one test add up in the same list.
        QObject::connect(menu, &ConversationContextMenu::finished,
                         [this](const Selection& value) { results.append(value); });
        return menu;
    }

    static DropdownRow* row(ConversationContextMenu* menu, const QString& key)
    {
        return menu->findChild<DropdownRow*>(key);
    }

    // Sends the enter event straight to the widget without moving the pointer. No other widget
    // gets a leave event from this, so a test that needs one sends it itself.
    static void hover(QWidget* widget)
    {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(widget, &enter);
    }

    QWidget window;
    PressTarget* target = nullptr;
    QList<Selection> results;
};

TEST_F(ConversationContextMenuTest, ListsTheMainEntriesAndClosesOnceOnEscape)
{
    ConversationContextMenu* menu = open(0);
    EXPECT_EQ(rowLabels(menu->mainSurface()),
              (QStringList{"Pin", "Change status", "Priority", "Task notes", "Rename", "Move to project", "Delete"}));
    // Seven rows of 36 px and 12 px of padding in all: 7 * 36 + 12 = 264.
    EXPECT_EQ(menu->mainSurface()->geometry(), QRect(100, 100, 220, 264));
    EXPECT_FALSE(menu->submenuSurface()->isVisible());
    QTest::keyClick(menu, Qt::Key_Escape);
    // The second Escape goes to the window, as the menu has already finished; it must not add
    // another result.
    QTest::keyClick(&window, Qt::Key_Escape);
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0], std::nullopt);
}

TEST_F(ConversationContextMenuTest, ARowPicksItsAction)
{
    ConversationContextMenu* menu = open(1);
    DropdownRow* rename = row(menu, QStringLiteral("conversationContextMenuItem-Rename"));
    ASSERT_NE(rename, nullptr);
    QTest::mouseClick(rename, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0], ConversationMenuSelection{.action = ConversationAction::rename});
}

TEST_F(ConversationContextMenuTest, PriorityDigitsPickOnlyWhileTheFocusIsInThePrioritySubmenu)
{
    ConversationContextMenu* menu = open(1, {.focusFirstOption = true});
    hover(row(menu, QStringLiteral("conversationContextMenuSubmenu-priority")));
    ASSERT_EQ(menu->openSubmenu(), ConversationSubmenu::priority);
    EXPECT_TRUE(menu->submenuSurface()->isVisible());
    EXPECT_EQ(rowLabels(menu->submenuSurface()), (QStringList{"1", "2", "3", "4", "5"}));
    // The pointer opened it, the focus is still on the main list.
    DropdownRow* pin = row(menu, QStringLiteral("conversationContextMenuItem-Pin"));
    ASSERT_TRUE(pin->hasFocus());
    // With the focus on Pin the digit must be ignored, although the priority submenu is visible.
    QTest::keyClick(pin, Qt::Key_4);
    EXPECT_TRUE(results.isEmpty());
    DropdownRow* one = row(menu, QStringLiteral("conversationContextMenuOption-priority-0"));
    one->setFocus();
    // The keypad modifier shows that keypad digits count too. The focus is on the option for 1 and
    // the task's priority is 2, so a result of 4 can come only from the key.
    QTest::keyClick(one, Qt::Key_4, Qt::KeypadModifier);
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0], (ConversationMenuSelection{.action = ConversationAction::priority, .priority = 4}));
}

TEST_F(ConversationContextMenuTest, ASubmenuClosesAfterThePointerLeavesItsEntry)
{
    ConversationContextMenu* menu = open(1);
    DropdownRow* status = row(menu, QStringLiteral("conversationContextMenuSubmenu-taskStatus"));
    hover(status);
    ASSERT_EQ(menu->openSubmenu(), ConversationSubmenu::taskStatus);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(status, &leave);
    // Reaching the submenu within the delay keeps it open.
    hover(menu->submenuSurface());
    // Waits 60 ms past the delay, so a close timer still running from the entry's leave would have
    // fired by now.
    QTest::qWait(ConversationContextMenu::kSubmenuCloseDelayMs + 60);
    EXPECT_EQ(menu->openSubmenu(), ConversationSubmenu::taskStatus);
    // Leaving the submenu itself starts the closing again, this time with nothing to stop it.
    QApplication::sendEvent(menu->submenuSurface(), &leave);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->openSubmenu().has_value(); }, 1000));
    EXPECT_FALSE(menu->submenuSurface()->isVisible());
}

TEST_F(ConversationContextMenuTest, AnInitialPromptsSubmenuOfATaskWithoutPromptsShowsNoSurface)
{
    ConversationContextMenu* menu = open(0, {.initialSubmenu = ConversationSubmenu::markAllPrompts});
    EXPECT_FALSE(menu->submenuSurface()->isVisible());
    ConversationContextMenu* other = open(1, {.initialSubmenu = ConversationSubmenu::markAllPrompts});
    EXPECT_TRUE(other->submenuSurface()->isVisible());
    // One prompt adds an entry at index 1, whose row starts at 100 + 6 + 36 = 142. The left edge
    // is 100 + 220 - 4 = 316, overlapping the list by 4 px.
    EXPECT_EQ(other->submenuSurface()->geometry().topLeft(), QPoint(316, 142));
}

TEST_F(ConversationContextMenuTest, ASecondaryPressClosesTheMenuAndReachesWhatLiesBelowAFrameLater)
{
    struct Case {
        const char* name;
        // A function rather than a widget, because the row to press exists only once the case's
        // menu is open.
        std::function<QWidget*(ConversationContextMenu*)> pressed;
        QPoint at;
    };
    const Case cases[] = {
        {"outside", [](ConversationContextMenu* menu) -> QWidget* { return menu; }, QPoint(650, 420)},
        // A secondary press on a row never picks it.
        {"on a row",
         [](ConversationContextMenu* menu) -> QWidget* {
             return row(menu, QStringLiteral("conversationContextMenuItem-Delete"));
         },
         QPoint(10, 10)},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        results.clear();
        target->pressed.clear();
        ConversationContextMenu* menu = open(1);
        QWidget* pressed = item.pressed(menu);
        // Mapped before the press, since the press closes the menu that the widget belongs to.
        const QPoint windowPoint = pressed->mapTo(&window, item.at);
        QTest::mousePress(pressed, Qt::RightButton, {}, item.at);
        ASSERT_EQ(results.size(), 1);
        EXPECT_EQ(results[0], std::nullopt);
        const bool onTarget = target->geometry().contains(windowPoint);
        // The result is there as soon as the press returns, but the forwarded press comes later
        // and has to be waited for. The Delete row does not lie over the target, so in that case
        // the condition holds at once and nothing is checked.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !target->pressed.isEmpty() || !onTarget; }, 1000));
        if (onTarget) {
            EXPECT_EQ(target->pressed, QList<Qt::MouseButton>{Qt::RightButton});
        }
    }
}

} // namespace
} // namespace quillory
