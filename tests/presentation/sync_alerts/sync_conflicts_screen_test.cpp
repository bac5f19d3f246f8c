/*
 * Drives the sync conflicts page over a scripted source and checks its message cards, its buttons,
 * text selection and the layout of its cards. A test first sets up `conflicts`, then calls show(),
 * which builds the page on the fixture's controller, and only then looks up widgets or sends mouse
 * events. Loading and acknowledging may finish later than the call that starts them, so the tests
 * wait for a widget to become visible instead of checking at once.
 */
#include "application/sync_alerts/scripted_sync_conflicts.h"
#include "application/sync_alerts/sync_conflicts_screen_controller.h"
#include "application/workspace/workspace_work.h"
#include "presentation/sync_alerts/sync_conflict_list_view.h"
#include "presentation/sync_alerts/sync_conflicts_message_card.h"
#include "presentation/sync_alerts/sync_conflicts_screen.h"
#include "support/run_to_completion.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory::testing {
namespace {

// The page over scripted conflicts, shown on its own.
class SyncConflictsScreenTest : public ::testing::Test {
protected:
    // The page goes first because it uses the controller. The remaining work is then run to its
    // end while the controller and the scripted conflicts still exist, since members are destroyed
    // only after this body.
    ~SyncConflictsScreenTest() override
    {
        page.reset();
        runToCompletion(work.waitUntilIdle());
    }

    // Must come before find(), which reads `page` without a check, and after the script is set up,
    // so that the first load sees it.
    SyncConflictsScreen& show()
    {
        page = std::make_unique<SyncConflictsScreen>(controller);
        page->resize(900, 700);
        page->show();
        return *page;
    }

    // Searches all descendants by object name and gives null when none has both that name and type
    // T.
    template <typename T = QWidget> T* find(const QString& key) const { return page->findChild<T*>(key); }

    // Waits up to three seconds. A null widget never becomes visible, so it uses up the whole wait
    // and gives false; the pointer is not looked up again meanwhile.
    static bool shows(QWidget* widget)
    {
        return QTest::qWaitFor([&] { return widget != nullptr && widget->isVisible(); }, 3000);
    }

    // The controller is built from the two members before it, so this order must stay.
    ScriptedSyncConflicts conflicts;
    WorkspaceWork work;
    SyncConflictsScreenController controller{conflicts, work};
    std::unique_ptr<SyncConflictsScreen> page;
};

TEST_F(SyncConflictsScreenTest, AnEmptyListAndAFailedLoadEachShowTheirCardAndRetryLoadsAgain)
{
    conflicts.listingFailure = QStringLiteral("The library could not be read.");
    show();
    auto* error = find<SyncConflictsMessageCard>(QStringLiteral("syncConflictsErrorState"));
    ASSERT_TRUE(shows(error));
    const auto* message = find<QLabel>(QStringLiteral("syncConflictsErrorStateMessage"));
    EXPECT_EQ(message->text(), QStringLiteral("The library could not be read."));
    // Plain text keeps any markup in a failure's message from being interpreted.
    EXPECT_EQ(message->textFormat(), Qt::PlainText);

    // With the failure gone and no entries scripted, the retry succeeds with an empty list. The
    // first load and this one make the two listings counted below.
    conflicts.listingFailure.reset();
    QTest::mouseClick(error->actionButton(), Qt::LeftButton);
    auto* empty = find<SyncConflictsMessageCard>(QStringLiteral("syncConflictsEmptyState"));
    ASSERT_TRUE(shows(empty));
    EXPECT_EQ(conflicts.listings, 2);
    EXPECT_TRUE(find<QLabel>(QStringLiteral("syncConflictsEmptyStateMessage"))
                    ->text()
                    .startsWith(QStringLiteral("Conversation and prompt conflicts are kept automatically")));
}

TEST_F(SyncConflictsScreenTest, APressedAcknowledgeSendsOneAndKeepsBothButtonsOfTheCardOffWhileItRuns)
{
    conflicts.entries = {ScriptedSyncConflicts::entry(QStringLiteral("a"))};
    // Holds the acknowledgement open, so the clicks that follow happen while it is still running.
    const auto acknowledging = AsyncGate::create();
    conflicts.acknowledgeGates = {acknowledging};
    SyncConflictsScreen& screen = show();
    SyncConflictListView& list = screen.list();
    ASSERT_TRUE(shows(&list));
    const QRect acknowledge = *list.buttonRect(QStringLiteral("acknowledgeSyncConflict-a"));
    // The first click starts the acknowledgement; the second one and the click on the open button
    // must both be ignored while it runs.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, acknowledge.center());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, acknowledge.center());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.buttonRect(QStringLiteral("openSyncConflict-a"))->center());
    // Lets anything the extra clicks queued run before the counts are checked; otherwise a late
    // second request could be missed.
    QCoreApplication::processEvents();
    EXPECT_EQ(conflicts.acknowledged, std::vector<QString>{QStringLiteral("a")});
    EXPECT_TRUE(conflicts.opened.empty());
    acknowledging->open();
    EXPECT_TRUE(shows(find<SyncConflictsMessageCard>(QStringLiteral("syncConflictsEmptyState"))));
}

TEST_F(SyncConflictsScreenTest, ADragSelectsACardsTextForCtrlCAndAPressClearsIt)
{
    ConflictStagingEntry entry = ScriptedSyncConflicts::entry(QStringLiteral("a"));
    entry.entityId = QStringLiteral("project-1");
    conflicts.entries = {entry};
    SyncConflictsScreen& screen = show();
    SyncConflictListView& list = screen.list();
    ASSERT_TRUE(shows(&list));
    const SyncConflictCardLayout& layout = list.extents().layout(0);
    // The "Entity: project:project-1" line, dragged over from its start to its end.
    const SyncConflictCardLayout::Text& line = layout.texts()[2];
    // The layout's rectangles are relative to the card, so the card's corner is added to get
    // viewport positions.
    const QPoint card = list.entryRect(0).topLeft();
    const QPoint from = card + line.rect.topLeft().toPoint() + QPoint(1, 4);
    const QPoint to =
        card + QPoint(int(line.rect.left() + line.layout->lineAt(0).naturalTextWidth()) + 2, from.y() - card.y());
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(list.viewport(), to);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(list.selectedText(), QStringLiteral("Entity: project:project-1"));
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Entity: project:project-1"));
    // A point close to the card's corner, away from the dragged line.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, card + QPoint(4, 4));
    EXPECT_TRUE(list.selectedText().isEmpty());
}

TEST_F(SyncConflictsScreenTest, TheCardsAreLaidOutAgainForTheListsWidthAndFont)
{
    conflicts.entries = {ScriptedSyncConflicts::entry(QStringLiteral("a"))};
    SyncConflictsScreen& screen = show();
    SyncConflictListView& list = screen.list();
    ASSERT_TRUE(shows(&list));
    // The padding counts twice, once for each side.
    const auto fitsTheViewport = [&] {
        return list.extents().rowWidth() == list.viewport()->width() - 2 * SyncConflictListView::kPadding;
    };
    EXPECT_TRUE(fitsTheViewport());
    const int wide = list.extents().entryExtent(0);

    // Narrower cards wrap their texts onto more lines.
    page->resize(360, 700);
    // The list gets its new width from the page's layout, so the test waits for it before
    // measuring.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.width() < 400; }, 3000));
    EXPECT_TRUE(fitsTheViewport());
    const int narrow = list.extents().entryExtent(0);
    EXPECT_GT(narrow, wide);

    // The card's texts keep their own sizes, in the list's font: widely spaced words wrap sooner.
    QFont spaced = list.font();
    spaced.setWordSpacing(40);
    list.setFont(spaced);
    // The spacing was set on the list alone, so finding it here shows that the card's fonts are
    // derived from the list's font.
    EXPECT_EQ(list.extents().layout(0).buttonFont().wordSpacing(), 40);
    EXPECT_GT(list.extents().entryExtent(0), narrow);
    // The rectangle must follow the new extent too, or the card would stand at its old height.
    EXPECT_EQ(list.entryRect(0).height(), list.extents().entryExtent(0));
}

} // namespace
} // namespace quillory::testing
