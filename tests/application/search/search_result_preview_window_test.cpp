/*
 * Checks that the previews of search hits are read when wanted, held within a limit and dropped
 * with the search they belong to. The fixture runs a canned search through the search service and
 * hands the result list to the window; the tests then call want with positions in that list and
 * look at what is held. Positions count from 0 and index rows from 1, so hit 3 is read through row
 * 4. The counters and the gate of the canned queries show how often reads happen and let a test
 * delay one.
 */
#include "application/search/search_result_preview_window.h"

#include "application/services/search/workspace_search_service.h"
#include "canned_search_queries.h"
#include "core/utils/async_gate.h"
#include "support/manual_timer_factory.h"
#include "support/run_to_completion.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::runToCompletion;

// Hits of the index (their previews read by row, rows from 1) and, last, a task hit that carries
// its own preview.
std::vector<DialogSearchResult> indexHits(int count)
{
    std::vector<DialogSearchResult> hits;
    for (int index = 0; index < count; ++index) {
        hits.push_back({.dialogId = QStringLiteral("d%1").arg(index),
                        .conversationId = QStringLiteral("c%1").arg(index % 7),
                        .conversationTitle = QStringLiteral("Task"),
                        .status = QStringLiteral("OPEN"),
                        .indexRow = index + 1});
    }
    // Added last, this hit has the position count: after ten index hits it is number 10.
    hits.push_back({.conversationId = QStringLiteral("c-idle"), .preview = QStringLiteral("Task notes: deploy")});
    return hits;
}

class SearchResultPreviewWindowTest : public ::testing::Test {
protected:
    void search(int hits)
    {
        queries.dialogs = indexHits(hits);
        for (int index = 0; index < hits; ++index) {
            queries.indexPreviews.insert(index + 1, QStringLiteral("<mark>deploy</mark> %1").arg(index));
        }
        // The text alternates so that a second call within one test brings a changed query.
        service.setQueryText(service.queryText() == QStringLiteral("deploy") ? QStringLiteral("deploy it")
                                                                             : QStringLiteral("deploy"));
        // The search waits for the debounce on the manual clock, so time must advance before
        // waiting for it to end. Only then are there results to hand to the window.
        timers.advance(WorkspaceSearchService::kDebounceMs);
        runToCompletion(service.waitUntilIdle());
        window.setResults(service.sharedDialogResults());
    }

    // The order of declaration matters: timers uses clock, service uses queries and timers, and
    // window uses service.
    testing::ManualClock clock;
    testing::ManualTimerFactory timers{clock};
    testing::CannedSearchQueries queries;
    WorkspaceSearchService service{queries, timers};
    SearchResultPreviewWindow window{service};
};

TEST_F(SearchResultPreviewWindowTest, ReadsThePreviewsOfTheHitsWantedAndOnlyOnce)
{
    search(10);
    // A hit that carries its preview needs no read.
    EXPECT_TRUE(window.hasPreview(10));
    EXPECT_EQ(window.markedPreview(10), QStringLiteral("Task notes: deploy"));
    EXPECT_FALSE(window.hasPreview(3));

    QSignalSpy loaded(&window, &SearchResultPreviewWindow::loaded);
    // Position 10 has its preview already, so only rows 4 and 5 are read, and only 3 and 4 are
    // announced.
    window.want({3, 4, 10});
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_EQ(loaded.at(0).at(0).value<std::vector<int>>(), (std::vector<int>{3, 4}));
    EXPECT_EQ(window.markedPreview(3), QStringLiteral("<mark>deploy</mark> 3"));
    ASSERT_NE(window.markedPreviewOf(QStringLiteral("dialog:d4")), nullptr);
    EXPECT_EQ(*window.markedPreviewOf(QStringLiteral("dialog:d4")), QStringLiteral("<mark>deploy</mark> 4"));
    EXPECT_EQ(window.markedPreviewOf(QStringLiteral("dialog:d5")), nullptr);
    EXPECT_EQ(queries.previewRowsAsked, 2);

    // Held ones are not asked for again.
    window.want({3, 4});
    EXPECT_EQ(queries.previewReads, 1);
}

TEST_F(SearchResultPreviewWindowTest, ARowTheIndexAnswersForAnotherPromptLeavesTheHitWithoutAPreview)
{
    search(3);
    // The prompt of row 2 changed or went since the search: the row now holds someone else.
    queries.dialogs[1].dialogId = QStringLiteral("someone-else");
    // The answer for row 2 now names another prompt than "d1", which the window holds at position
    // 1, so its text must not be shown for that hit.
    window.want({0, 1});
    EXPECT_EQ(window.markedPreview(0), QStringLiteral("<mark>deploy</mark> 0"));
    // The hit counts as read, with an empty preview. Otherwise each later want would read the row
    // again.
    EXPECT_TRUE(window.hasPreview(1));
    EXPECT_TRUE(window.markedPreview(1).isEmpty());
    window.want({1});
    EXPECT_EQ(queries.previewReads, 1);
}

TEST_F(SearchResultPreviewWindowTest, KeepsTheMostRecentlyWantedPreviewsWithinItsCapacity)
{
    // This must stay above the capacity of the window, or the first preview would not be pushed
    // out.
    constexpr int kHits = 3000;
    search(kHits);
    // A list scrolled from the top to the bottom, a screenful at a time.
    for (int first = 0; first < kHits; first += 40) {
        std::vector<int> screen;
        for (int index = first; index < std::min(first + 40, kHits); ++index) {
            screen.push_back(index);
        }
        window.want(screen);
        ASSERT_LE(window.heldCount(), SearchResultPreviewWindow::kCapacity);
    }
    EXPECT_TRUE(window.hasPreview(kHits - 1));
    // Half the capacity leaves room, so the test does not fix the exact point at which old
    // previews are dropped.
    EXPECT_TRUE(window.hasPreview(kHits - SearchResultPreviewWindow::kCapacity / 2));
    EXPECT_FALSE(window.hasPreview(0));
    // The top again: read anew.
    const int reads = queries.previewReads;
    window.want({0});
    EXPECT_EQ(queries.previewReads, reads + 1);
    EXPECT_TRUE(window.hasPreview(0));
}

TEST_F(SearchResultPreviewWindowTest, ANewSearchDropsThePreviewsAndTheReadsOfTheOldOne)
{
    search(5);
    window.want({0});
    ASSERT_TRUE(window.hasPreview(0));

    // The gate must be set before want, so that the read is still under way when the next search
    // arrives.
    queries.holdPreviews = AsyncGate::create();
    window.want({1});
    EXPECT_TRUE(window.isReading());
    QSignalSpy loaded(&window, &SearchResultPreviewWindow::loaded);
    search(5);
    EXPECT_FALSE(window.hasPreview(0));
    EXPECT_FALSE(window.isReading());
    // The old read comes back to a window that holds another list: nothing of it is taken.
    queries.holdPreviews->open();
    // Lets the released read run to its end; otherwise a count of zero could just mean that it had
    // not got that far.
    QCoreApplication::processEvents();
    EXPECT_EQ(loaded.count(), 0);
    EXPECT_FALSE(window.hasPreview(1));
    queries.holdPreviews.reset();
    window.want({1});
    EXPECT_TRUE(window.hasPreview(1));
}

} // namespace
} // namespace quillory
