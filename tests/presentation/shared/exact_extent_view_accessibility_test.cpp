/*
 * Checks what assistive technology gets from the task list and the prompt timeline: the role,
 * name, place, state and actions of their rows and buttons. Each test fills a model, shows its
 * view and reaches the rows as children of the view's accessible interface. Actions go in through
 * that interface, and signal spies on the other side confirm that they come out as the signals a
 * click would send. The interfaces belong to Qt's accessibility cache, so the tests only borrow
 * the pointers.
 */
#include "application/workspace/pane/dialog_timeline_entries.h"
#include "application/workspace/sidebar/sidebar_entry_list_model.h"
#include "core/dialog_status.h"
#include "core/utils/time_utils.h"
#include "presentation/workspace/sidebar/sidebar_task_list_view.h"
#include "presentation/workspace/timeline/dialog_timeline_view.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace quillory {
namespace {

// Qt makes the interface on the first query and hands out the cached one afterwards. The cache
// owns it, so callers must not delete it; the result is null when no interface can be made.
QAccessibleInterface* accessibleOf(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// A failed ASSERT leaves only this helper, not the test that called it: the failure is recorded
// and the test carries on with its next line.
void press(QAccessibleInterface* iface)
{
    ASSERT_NE(iface, nullptr);
    ASSERT_NE(iface->actionInterface(), nullptr);
    // doAction returns nothing, so the offered names are checked first; a missing press action
    // would otherwise show up only later, as a signal that never came.
    ASSERT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// The child of `parent` named `name`, or null.
QAccessibleInterface* childNamed(QAccessibleInterface* parent, const QString& name)
{
    // The match is on the whole name and the first one wins. `parent` must not be null.
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(QAccessible::Name) == name) {
            return parent->child(i);
        }
    }
    return nullptr;
}

ConversationListOrderRecord task(const QString& id, const QString& title, const QString& status)
{
    ConversationListOrderRecord record;
    record.id = id;
    record.status = status;
    record.derivedTitle = title;
    record.priority = 3;
    // The same id is given the name "Docs" in Sidebar, which is how the project's name gets into a
    // tile's text.
    record.projectId = QStringLiteral("p1");
    record.lastActivityAt = 1'700'000'000'000;
    return record;
}

SidebarListRow taskRow(const ConversationListOrderRecord& record)
{
    // The record is copied into a shared object, so the row stays valid after the caller's
    // temporary is gone.
    return {QStringLiteral("conversation:") + record.id, ConversationListEntry::task(record.id, record.status),
            std::make_shared<const ConversationListOrderRecord>(record)};
}

// A shown list of 62 rows: the status separator at row 0, task "a" at row 1, then "t0" to "t59" at
// rows 2 to 61. The tests rely on these positions.
struct Sidebar {
    Sidebar()
        : view(model)
    {
        model.setProjectNames({{QStringLiteral("p1"), QStringLiteral("Docs")}});
        view.setRowLayout(ConversationTileMetrics(QApplication::font(), true), false, true, nullptr);
        // The separator has no record. The 1 passed here is the count that its accessible name is
        // expected to end with.
        std::vector<SidebarListRow> rows{{QStringLiteral("status:EXECUTING"),
                                          ConversationListEntry::statusSeparator(QStringLiteral("EXECUTING"), 1, false),
                                          {}}};
        rows.push_back(
            taskRow(task(QStringLiteral("a"), QStringLiteral("Write the release notes"), QStringLiteral("EXECUTING"))));
        for (int n = 0; n < 60; ++n) {
            rows.push_back(taskRow(
                task(QStringLiteral("t%1").arg(n), QStringLiteral("Task %1").arg(n), QStringLiteral("EXECUTING"))));
        }
        model.setRecords(rows);
        // Too low for all 62 rows, so the last one starts out of view; the offscreen and scrolling
        // checks depend on that.
        view.resize(300, 400);
        view.show();
    }

    // The model is declared first because the view is constructed from it; it is also destroyed
    // after the view.
    SidebarEntryListModel model;
    SidebarTaskListView view;
};

TEST(ExactExtentViewAccessibilityTest, TheTaskListReadsItsRowsAsTheTilesShowThem)
{
    Sidebar sidebar;
    QAccessibleInterface* list = accessibleOf(&sidebar.view);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Tasks"));
    // One child per model row, so a child's index below is also its row.
    ASSERT_EQ(list->childCount(), sidebar.model.rowCount());

    QAccessibleInterface* separator = list->child(0);
    EXPECT_EQ(separator->role(), QAccessible::ListItem);
    EXPECT_EQ(separator->text(QAccessible::Name), DialogStatus::displayLabel(QStringLiteral("EXECUTING")) + ", 1");

    QAccessibleInterface* tile = list->child(1);
    // Title, status, project and time, joined by commas. The time is relative to now, so the
    // expected text is computed by the same formatter instead of being written out.
    EXPECT_EQ(
        tile->text(QAccessible::Name),
        QStringList({QStringLiteral("Write the release notes"), DialogStatus::displayLabel(QStringLiteral("EXECUTING")),
                     QStringLiteral("Docs"), time_utils::formatRelativeTime(1'700'000'000'000)})
            .join(", "));
    EXPECT_EQ(list->indexOfChild(tile), 1);
    EXPECT_EQ(tile->parent(), list);
    // The same row is the same interface, so a screen reader's references hold.
    EXPECT_EQ(list->child(1), tile);
    // rect() and childAt() both use screen coordinates, so the centre of one can be passed
    // straight to the other.
    EXPECT_EQ(list->childAt(tile->rect().center().x(), tile->rect().center().y()), tile);
    EXPECT_FALSE(tile->state().offscreen);
    EXPECT_TRUE(list->child(list->childCount() - 1)->state().offscreen);

    EXPECT_FALSE(tile->state().selected);
    // The selection changes in the model, and the interface fetched earlier must report it without
    // being fetched again.
    sidebar.model.setSelectedConversationId(QStringLiteral("a"));
    EXPECT_TRUE(tile->state().selected);

    QSignalSpy clicked(&sidebar.view, &SidebarTaskListView::conversationClicked);
    QSignalSpy separatorClicked(&sidebar.view, &SidebarTaskListView::statusSeparatorClicked);
    press(tile);
    press(separator);
    // Checked with ASSERT because front() needs an entry. A size of 1 also shows that pressing the
    // separator did not count as a conversation click.
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.front().front().toString(), QStringLiteral("a"));
    ASSERT_EQ(separatorClicked.size(), 1);

    // Pressing a row scrolled out of view brings it in, as the pointer would have to.
    QAccessibleInterface* last = list->child(list->childCount() - 1);
    press(last);
    EXPECT_FALSE(last->state().offscreen);
    EXPECT_EQ(clicked.back().front().toString(), QStringLiteral("t59"));
}

// A gesture's twin, put on the list as a QAction, is one of the list's own actions, named as it
// reads, done once per request and gone while the action is off.
TEST(ExactExtentViewAccessibilityTest, TheListOffersItsWidgetActionsByTheirText)
{
    Sidebar sidebar;
    QAccessibleInterface* list = accessibleOf(&sidebar.view);
    ASSERT_NE(list, nullptr);
    QAccessibleActionInterface* actions = list->actionInterface();
    ASSERT_NE(actions, nullptr);
    // Kept for exact comparison: the widget's action must come after these names, and once it is
    // off the list must be back to just them.
    const QStringList before = actions->actionNames();
    EXPECT_FALSE(before.contains(QStringLiteral("Sync now")));

    // The ampersand marks the shortcut letter and is not part of what is read, so the action is
    // offered as "Sync now". Its tooltip becomes the description.
    QAction sync(QStringLiteral("Sync &now"));
    sync.setToolTip(QStringLiteral("Syncs this library"));
    QSignalSpy triggered(&sync, &QAction::triggered);
    sidebar.view.addAction(&sync);
    EXPECT_EQ(actions->actionNames(), before + QStringList{QStringLiteral("Sync now")});
    EXPECT_EQ(actions->localizedActionName(QStringLiteral("Sync now")), QStringLiteral("Sync now"));
    EXPECT_EQ(actions->localizedActionDescription(QStringLiteral("Sync now")), QStringLiteral("Syncs this library"));
    actions->doAction(QStringLiteral("Sync now"));
    EXPECT_EQ(triggered.size(), 1);
    // Qt's own actions still do what they did.
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::setFocusAction()));
    actions->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_EQ(triggered.size(), 1);

    for (const auto& turnOff :
         std::vector<std::function<void()>>{[&] { sync.setEnabled(false); }, [&] { sync.setVisible(false); },
                                            [&] { sidebar.view.removeAction(&sync); }}) {
        // Undoes whatever the previous round turned off, so each round tests one way of going
        // away. Adding an action the widget already has does not list it twice.
        sync.setEnabled(true);
        sync.setVisible(true);
        sidebar.view.addAction(&sync);
        turnOff();
        EXPECT_EQ(actions->actionNames(), before);
        // A request by a name that is no longer offered must do nothing; the count stays at the 1
        // from the first request through all three rounds.
        actions->doAction(QStringLiteral("Sync now"));
        EXPECT_EQ(triggered.size(), 1);
    }
}

TEST(ExactExtentViewAccessibilityTest, RowsThatMoveOrGoLeaveNoStaleInterfaceBehind)
{
    Sidebar sidebar;
    QAccessibleInterface* list = accessibleOf(&sidebar.view);
    // The id is kept instead of the pointer, which would dangle once the row's interface is
    // deleted. Looking up an id that is gone simply gives null.
    const QAccessible::Id before = QAccessible::uniqueId(list->child(1));
    sidebar.model.setRecords({taskRow(task(QStringLiteral("b"), QStringLiteral("Only task"), QStringLiteral("OPEN")))});
    EXPECT_EQ(QAccessible::accessibleInterface(before), nullptr);
    ASSERT_EQ(list->childCount(), 1);
    // Only the start is compared; the first test covers the rest of a tile's name.
    EXPECT_TRUE(list->child(0)->text(QAccessible::Name).startsWith(QStringLiteral("Only task, ")));
}

DialogListItem prompt(const QString& id, const QString& text)
{
    DialogListItem item;
    item.dialog.id = id;
    item.dialog.status = QStringLiteral("OPEN");
    item.dialog.currentVersionNumber = 1;
    item.dialog.createdAt = 1'700'000'000'000;
    item.dialog.updatedAt = 1'700'000'000'000;
    item.dialog.draftText = text;
    return item;
}

TEST(ExactExtentViewAccessibilityTest, APromptCardReadsAsItsStatusNumberAndFirstLineWithItsButtonsPressable)
{
    DialogTimelineModel model;
    DialogTimelineView view(model);
    view.resize(700, 600);
    model.setRecords(DialogTimelineEntries::build(
        QString(), TaskNotesPlacement::last,
        {prompt(QStringLiteral("d1"), QStringLiteral("Summarise the log\nthen list the errors")),
         prompt(QStringLiteral("d2"), QStringLiteral("Second"))}));
    view.show();

    QAccessibleInterface* timeline = accessibleOf(&view);
    ASSERT_EQ(timeline->role(), QAccessible::List);
    ASSERT_EQ(timeline->childCount(), model.rowCount());
    // Cards are found by name, so the test does not depend on their row numbers. The text's second
    // line, "then list the errors", must not be in the name.
    QAccessibleInterface* card = childNamed(timeline, QStringLiteral("OPEN, prompt 1, Summarise the log"));
    ASSERT_NE(card, nullptr);
    EXPECT_NE(childNamed(timeline, QStringLiteral("OPEN, prompt 2, Second")), nullptr);

    QSignalSpy opened(&view, &DialogTimelineView::cardClicked);
    press(card);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front().front().toString(), QStringLiteral("d1"));
    view.setActiveDialogId(QStringLiteral("d1"));
    EXPECT_TRUE(card->state().selected);

    // The signals are kept as SIGNAL() strings because their parameters differ, some (QString) and
    // some (QString, QRect), so pointers to them would not share one type.
    struct ButtonCase {
        QString name;
        const char* signal;
    };
    const std::vector<ButtonCase> cases{
        {"Copy", SIGNAL(copyClicked(QString))},
        {"Choose where to copy", SIGNAL(copyMenuClicked(QString, QRect))},
        {"Version history", SIGNAL(versionHistoryClicked(QString))},
        {"Delete prompt", SIGNAL(deleteClicked(QString))},
        {"Reorder prompt", SIGNAL(reorderClicked(QString, QRect))},
        {"Expand prompt", SIGNAL(expandClicked(QString))},
        {"Status: OPEN", SIGNAL(statusBadgeClicked(QString))},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QAccessibleInterface* button = childNamed(card, c.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->role(), QAccessible::Button);
        EXPECT_EQ(button->parent(), card);
        EXPECT_TRUE(card->rect().contains(button->rect()));
        // A new spy for each button, so a size of 1 counts this press alone.
        QSignalSpy spy(&view, c.signal);
        press(button);
        ASSERT_EQ(spy.size(), 1);
        // The prompt's id is the first argument in both signal shapes, which lets one check serve
        // every case.
        EXPECT_EQ(spy.front().front().toString(), QStringLiteral("d1"));
    }
}

} // namespace
} // namespace quillory
