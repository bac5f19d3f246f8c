#include "application/board/conversation_kanban_organizer.h"
#include "presentation/kanban/kanban_column.h"
#include "presentation/kanban/kanban_column_list_view.h"
#include "presentation/kanban/kanban_column_model.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

const QString kLongTitle = QStringLiteral("A task whose title is long enough to need a second line on its card");

// Open tasks in activity order, every third with a title of two lines.
std::vector<ConversationSummary> openTasks(int count)
{
    std::vector<ConversationSummary> tasks;
    for (int n = 0; n < count; ++n) {
        ConversationSummary task;
        task.id = QStringLiteral("t%1").arg(n);
        task.status = QStringLiteral("OPEN");
        task.rawTitle = n % 3 == 0 ? kLongTitle : QStringLiteral("Task %1").arg(n);
        task.lastActivityAt = 1'000'000 - n;
        task.updatedAt = task.lastActivityAt;
        task.createdAt = 1;
        tasks.push_back(task);
    }
    return tasks;
}

struct Column {
    explicit Column(int count, double savedOffset = 0)
        : column(inputs(count, savedOffset))
    {
        column.resize(360, 700);
        column.show();
    }

    static KanbanColumn::Inputs inputs(int count, double savedOffset)
    {
        ConversationKanbanBoardData board = ConversationKanbanOrganizer::build(
            openTasks(count), ConversationKanbanGroupingMode::status, ConversationKanbanOrderMode::recentActivity);
        for (ConversationKanbanColumnData& data : board.columns) {
            if (data.id == QStringLiteral("OPEN")) {
                return {.column = std::move(data), .initialScrollOffset = savedOffset};
            }
        }
        return {};
    }

    KanbanColumnListView& list() const { return *column.listView(); }
    const KanbanColumnExtents& extents() const { return list().extents(); }

    void measureEverything()
    {
        QElapsedTimer timer;
        timer.start();
        while (extents().estimatedCount() > 0 && timer.elapsed() < 20'000) {
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(extents().estimatedCount(), 0);
    }

    // What a card of the task's title measures, one or two lines.
    int expectedHeight(int row) const
    {
        const KanbanCardLayout& layout = extents().layout();
        const auto& model = static_cast<const KanbanColumnModel&>(*list().model());
        const bool twoLines = model.row(row).summary->explicitTitleOrFallback() == kLongTitle;
        return 2 * KanbanCardLayout::kPaddingY + (twoLines ? 2 : 1) * layout.titleLineHeight();
    }

    KanbanColumn column;
};

// Thousands of cards cost a screenful of title measuring before the first frame; the rest are
// measured afterwards, and each card ends at the height of its title and the range at their sum.
TEST(KanbanColumnListViewTest, CardsOutOfViewAreMeasuredAfterTheFirstFrameToTheirOwnHeights)
{
    constexpr int kCards = 3000;
    Column shown(kCards);
    shown.list().viewport()->grab();
    const KanbanColumnExtents& extents = shown.extents();
    ASSERT_EQ(extents.rowCount(), kCards);
    EXPECT_GT(extents.estimatedCount(), kCards - 100);
    const int viewport = shown.list().viewport()->height();
    for (int row = 0; extents.rowOffset(row) < viewport; ++row) {
        ASSERT_TRUE(extents.isExact(row)) << row;
        EXPECT_EQ(extents.entryExtent(row), shown.expectedHeight(row)) << row;
    }

    shown.measureEverything();
    int total = 0;
    for (int row = 0; row < kCards; ++row) {
        ASSERT_EQ(extents.entryExtent(row), shown.expectedHeight(row)) << row;
        total += extents.rowHeight(row);
    }
    EXPECT_EQ(extents.totalExtent(), total);
    EXPECT_EQ(shown.list().maximumScrollOffset(), total + 2 * KanbanColumnListView::kPadding - viewport);
}

// A column built again at an offset it was left at shows the rows it showed then, however far
// down: the rows above it are measured first rather than left at their estimates.
TEST(KanbanColumnListViewTest, ASavedOffsetLandsOnTheRowsItWasLeftAt)
{
    constexpr int kCards = 900;
    Column measured(kCards);
    measured.measureEverything();
    for (const int saved : {4000, 20'000}) {
        const int row = measured.extents().rowAt(saved - KanbanColumnListView::kPadding);
        ASSERT_GT(row, 0);
        Column again(kCards, saved);
        ASSERT_TRUE(QTest::qWaitFor([&] { return again.list().scrollOffset() == saved; }, 5000))
            << saved << ": " << again.list().scrollOffset();
        EXPECT_EQ(again.extents().rowAt(saved - KanbanColumnListView::kPadding), row) << saved;
        EXPECT_EQ(again.extents().rowOffset(row), measured.extents().rowOffset(row)) << saved;
    }
}

} // namespace
} // namespace quillory
