/*
 * Reads and drives widgets through their QAccessible interfaces, as a screen reader would, and
 * compares the answers with what the widgets show and do. Roles, names and states are read from
 * the interface; actions go through one helper while a signal spy counts what the program would
 * hear. The last test follows a small widget tree as a cover over part of it is shown and then
 * hidden.
 */
#include "presentation/appearance/dropdown_row.h"
#include "presentation/menus/menu_row_view.h"
#include "presentation/shared/accessibility/accessible_traits.h"
#include "presentation/toast/app_toast_card.h"
#include "presentation/workspace/drawer/drawer_switch.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quillory {
namespace {

// Qt keeps the interface in its own cache and owns it, so callers must not delete it.
QAccessibleInterface* accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// A failed assert returns from this helper only, so the calling test goes on. The action name is
// checked first because doAction() returns nothing that would tell of an unknown name.
void act(QAccessibleInterface* iface, const QString& action)
{
    ASSERT_NE(iface->actionInterface(), nullptr);
    ASSERT_TRUE(iface->actionInterface()->actionNames().contains(action)) << action.toStdString();
    iface->actionInterface()->doAction(action);
}

// A screen reader's toggle on any checkable button does what a click does: the program listens
// to clicks (a switch stores its setting, a chip filters), and Qt's own toggle only flips the state.
TEST(AccessibleWidgetsTest, AToggleThroughTheInterfaceClicksTheButton)
{
    struct Case {
        const char* name;
        std::function<QAbstractButton*()> make;
        QAccessible::Role role;
    };
    const Case cases[] = {
        {"switch",
         [] {
             auto* toggle = new DrawerSwitch(false);
             toggle->setAccessibleName(QStringLiteral("Task content previews"));
             return toggle;
         },
         QAccessible::CheckBox},
        {"check box", [] { return new QCheckBox(QStringLiteral("Whole word")); }, QAccessible::CheckBox},
        {"chip",
         [] {
             auto* chip = new QPushButton(QStringLiteral("api"));
             chip->setCheckable(true);
             return chip;
         },
         QAccessible::Button},
        {"mode toggle",
         [] {
             auto* mode = new QToolButton;
             mode->setCheckable(true);
             // With no text and no accessible name, the tool tip is all this button has to be
             // named by.
             mode->setToolTip(QStringLiteral("Case sensitive search"));
             return mode;
         },
         QAccessible::Button},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QAbstractButton> button(c.make());
        button->show();
        QSignalSpy clicked(button.get(), &QAbstractButton::clicked);
        QAccessibleInterface* iface = accessible(button.get());
        EXPECT_EQ(iface->role(), c.role);
        EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty());
        EXPECT_TRUE(iface->state().checkable);
        act(iface, QAccessibleActionInterface::toggleAction());
        // A bare toggle would flip the state and leave this count at 0.
        EXPECT_EQ(clicked.size(), 1);
        EXPECT_EQ(iface->state().checked, button->isChecked());
        act(iface, QAccessibleActionInterface::pressAction());
        // A press clicks too, so the count goes from 1 to 2.
        EXPECT_EQ(clicked.size(), 2);
    }
}

TEST(AccessibleWidgetsTest, AMenuRowIsAMenuItemNamedByItsLabelCheckedWhenItShowsTheCheck)
{
    DropdownRow checkedRow(new MenuRowView(QStringLiteral("Open"), std::nullopt, {.check = true}), 12, 0, 8);
    DropdownRow plainRow(new MenuRowView(QStringLiteral("Move up"), std::nullopt, {}), 12, 0, 8);
    QAccessibleInterface* checked = accessible(&checkedRow);
    EXPECT_EQ(checked->role(), QAccessible::MenuItem);
    EXPECT_EQ(checked->text(QAccessible::Name), QStringLiteral("Open"));
    EXPECT_TRUE(checked->state().checkable);
    EXPECT_TRUE(checked->state().checked);
    // A row made without the check flag is not checkable at all, rather than checkable and
    // unchecked.
    EXPECT_FALSE(accessible(&plainRow)->state().checkable);

    QSignalSpy activated(&plainRow, &DropdownRow::activated);
    act(accessible(&plainRow), QAccessibleActionInterface::pressAction());
    EXPECT_EQ(activated.size(), 1);
}

TEST(AccessibleWidgetsTest, AToastIsANotificationNamedWithItsMessage)
{
    AppToastCard card({.id = 1, .message = QStringLiteral("Prompt copied."), .tone = AppToastTone::success});
    // Shown first, since a hidden widget's interface reports itself invisible.
    card.show();
    QAccessibleInterface* iface = accessible(&card);
    EXPECT_EQ(iface->role(), QAccessible::Notification);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Prompt copied."));
    EXPECT_FALSE(iface->state().invisible);
}

// What lies under a shown cover is left out of the tree and says it is not showing; once the
// cover goes it is read again.
TEST(AccessibleWidgetsTest, ACoverHidesWhatLiesUnderItWhileShown)
{
    QWidget window;
    auto* content = new QWidget(&window);
    auto* row = new DropdownRow(new MenuRowView(QStringLiteral("Rename"), std::nullopt, {}), 12, 0, 8, content);
    // Created after the content, its sibling, so it is stacked above it.
    auto* cover = new QWidget(&window);
    AccessibleTraits::markAsCover(*cover);
    window.show();
    QAccessibleInterface* root = accessible(&window);
    QAccessibleInterface* under = accessible(row);

    // The window has two child widgets, but the covered content is not counted; indexOfChild()
    // must agree and give -1.
    EXPECT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0), accessible(cover));
    EXPECT_EQ(root->indexOfChild(accessible(content)), -1);
    // The row is a grandchild of the window, so its state has to follow from the cover lying over
    // its parent.
    EXPECT_TRUE(under->state().invisible);

    cover->hide();
    // Both children count again, the hidden cover included.
    EXPECT_EQ(root->childCount(), 2);
    EXPECT_FALSE(under->state().invisible);
}

} // namespace
} // namespace quillory
