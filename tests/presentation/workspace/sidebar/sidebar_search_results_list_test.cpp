/*
 * Checks that a long list of search results can start from estimated heights and measure the rest
 * while idle, without ending up with wrong offsets or moving the rows in view. A fixture runs a
 * canned query through the real search service, organises the hits into the model and renders the
 * list once. The event loop then has to run for the remaining rows to be measured, and for
 * requested previews to arrive. Row 0 is the header, so the first hit is row 1.
 */
#include "presentation/workspace/sidebar/sidebar_search_results_list.h"

#include "application/search/canned_search_queries.h"
#include "application/search/search_result_preview_window.h"
#include "application/search/sidebar_search_results_model.h"
#include "application/search/workspace_quick_search_service.h"
#include "application/search/workspace_search_highlight_service.h"
#include "application/search/workspace_search_results_organizer.h"
#include "application/services/search/workspace_search_service.h"
#include "support/manual_timer_factory.h"
#include "support/run_to_completion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::runToCompletion;

// Hits whose previews the tiles' estimate misjudges: some one short line, some two full ones.
// With `fromIndex` their previews are read from the index (row = place + 1) instead.
std::vector<DialogSearchResult> searchHits(int count, bool fromIndex)
{
    std::vector<DialogSearchResult> hits;
    for (int index = 0; index < count; ++index) {
        DialogSearchResult hit{.dialogId = QStringLiteral("d%1").arg(index),
                               .conversationId = QStringLiteral("c%1").arg(index),
                               .conversationTitle = QStringLiteral("Task %1").arg(index),
                               .status = QStringLiteral("OPEN"),
                               .projectName = QStringLiteral("Work")};
        // Every third hit, starting with the first, is short; the others have 240 characters and
        // fill the two preview lines. Mixed heights make a wrong estimate show up in the offsets.
        const QString preview = index % 3 == 0 ? QStringLiteral("short") : QStringLiteral("MW ").repeated(80);
        if (fromIndex) {
            hit.indexRow = index + 1;
        } else {
            hit.preview = preview;
        }
        hits.push_back(hit);
    }
    return hits;
}

// Follows the same rule as searchHits, so a hit is short or long whichever way its preview is
// supplied. The mark tags are markup around the match.
QString indexPreview(int index)
{
    return index % 3 == 0 ? QStringLiteral("<mark>short</mark>") : QStringLiteral("MW ").repeated(80);
}

// The members refer to each other, so their order matters: the queries and timers come before the
// service, the service before the preview window, and the model before the list.
struct ResultList {
    explicit ResultList(int count, bool fromIndex = false)
        : list(model, quickSearch, highlights)
    {
        queries.dialogs = searchHits(count, fromIndex);
        for (int index = 0; index < count; ++index) {
            queries.indexPreviews.insert(index + 1, indexPreview(index));
        }
        service.setQueryText(QStringLiteral("short"));
        // The service waits for a pause in typing before it searches. The manual clock is moved by
        // exactly that delay, so no real time passes.
        timers.advance(WorkspaceSearchService::kDebounceMs);
        runToCompletion(service.waitUntilIdle());
        previews.setResults(service.sharedDialogResults());
        model.setPreviews(&previews);
        QObject::connect(&previews, &SearchResultPreviewWindow::loaded, &model,
                         &SidebarSearchResultsModel::previewsArrived);
        SidebarSearchResultsContent content{.state = SidebarSearchResultsContent::State::results};
        content.tasks = WorkspaceSearchResultsOrganizer::build(
            {.orderingMode = WorkspaceSearchResultsOrderingMode::repository, .includeStaleResults = true}, {},
            service.sharedDialogResults());
        model.setContent(std::move(content));
        list.resize(320, 700);
        // Rendering into a pixmap makes the list lay out and paint its first frame without being
        // shown on a screen.
        list.grab();
    }

    void measureEverything()
    {
        QElapsedTimer timer;
        timer.start();
        // The idle batches run from the event loop, so it has to be turned until no estimate is
        // left. The limit of 20 seconds turns a list that never finishes into a failure instead of
        // a hang.
        while (list.extents().estimatedCount() > 0 && timer.elapsed() < 20'000) {
            QCoreApplication::processEvents();
        }
        // A failed ASSERT leaves only this function; the calling test records the failure and
        // continues.
        ASSERT_EQ(list.extents().estimatedCount(), 0);
    }

    testing::ManualClock clock;
    testing::ManualTimerFactory timers{clock};
    testing::CannedSearchQueries queries;
    WorkspaceSearchService service{queries, timers};
    SearchResultPreviewWindow previews{service};
    WorkspaceQuickSearchService quickSearch;
    WorkspaceSearchHighlightService highlights{nullptr, nullptr};
    SidebarSearchResultsModel model;
    SidebarSearchResultsList list;
};

TEST(SidebarSearchResultsListTest, TheFirstFrameMeasuresTheRowsInViewAndIdleBatchesTheRest)
{
    constexpr int kHits = 3000;
    ResultList shown(kHits);
    SidebarSearchResultsExtents& extents = shown.list.extents();
    // The header and a screenful of tiles, none under 60 px.
    EXPECT_GT(extents.estimatedCount(), kHits - 700 / 60 - 2);
    EXPECT_TRUE(extents.isExact(1));

    shown.measureEverything();
    // Where every row is, from a list of its own measured at once.
    ResultList other(kHits);
    // Asks for the header and all hits in a single call, so this list needs no idle batches and
    // serves as the reference for the one that did.
    other.list.extents().measureNext(kHits + 1);
    for (int row = 0; row <= kHits + 1; ++row) {
        ASSERT_EQ(extents.rowOffset(row), other.list.extents().rowOffset(row)) << row;
    }
    EXPECT_EQ(shown.list.maximumScrollOffset(),
              extents.totalExtent() + 2 * SidebarSearchResultsExtents::kListPadding - shown.list.viewport()->height());
}

TEST(SidebarSearchResultsListTest, PreviewsThatArriveMeasureTheirRowsAgainWhileTheRowAtTheTopKeepsItsPlace)
{
    constexpr int kHits = 600;
    ResultList shown(kHits, true);
    SidebarSearchResultsExtents& extents = shown.list.extents();
    // Waiting for their previews, the tiles keep two lines for them and lay nothing out.
    shown.measureEverything();
    const int pendingExtent = extents.entryExtent(1);
    // Row 1 has a short preview and row 2 a long one, yet they are equally tall while neither text
    // is known.
    EXPECT_EQ(extents.entryExtent(2), pendingExtent);

    shown.list.verticalScrollBar()->setValue(shown.list.maximumScrollOffset() / 2);
    shown.list.grab();
    // Just inside the top edge, so this is the row that has to stay put when the rows above it
    // change height.
    const int anchor = shown.list.indexAt(QPoint(100, 1)).row();
    // Makes sure many rows lie above the view; with few of them, a missing correction could go
    // unnoticed.
    ASSERT_GT(anchor, 100);
    const QRect before = shown.list.entryRect(anchor);
    // Every preview above the view and in it arrives; the short ones take one line.
    std::vector<int> wanted;
    for (int result = 0; result < shown.model.resultIndexAt(anchor) + 10; ++result) {
        wanted.push_back(result);
    }
    shown.previews.want(wanted);
    QCoreApplication::processEvents();
    EXPECT_LT(extents.entryExtent(1), pendingExtent);
    // The rectangle is relative to the viewport. Since every third tile above became shorter, it
    // can only be unchanged if the scroll position moved up by the same amount.
    EXPECT_EQ(shown.list.entryRect(anchor), before);
    EXPECT_EQ(shown.list.indexAt(QPoint(100, 1)).row(), anchor);
    shown.measureEverything();
    // Rows still estimated after the previews arrived are measured now, and that must not move the
    // row at the top either.
    EXPECT_EQ(shown.list.entryRect(anchor), before);
}

} // namespace
} // namespace quillory
