/*
 * Checks a scrolling list of prompt cards whose row heights start as estimates and become exact as
 * rows are measured. Grabbing the view lays it out and paints a frame, which measures the rows in
 * view; the event loop then measures the rest in batches. Exact positions to compare with come
 * from a second timeline measured in a single call. The picture, the row at the top and the target
 * of a jump must all stay right while the heights change.
 */
#include "application/search/workspace_quick_search_service.h"
#include "application/search/workspace_search_highlight_service.h"
#include "application/workspace/pane/dialog_timeline_entries.h"
#include "presentation/workspace/timeline/dialog_timeline_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>

namespace quillory {
namespace {

// Prompts whose heights the estimate misjudges (wide capitals, many short lines), so that
// measuring them moves the rows below.
std::vector<DialogListItem> prompts(int count)
{
    std::vector<DialogListItem> items;
    for (int n = 0; n < count; ++n) {
        DialogListItem item;
        item.dialog.id = QStringLiteral("d") + QString::number(n);
        item.dialog.status = QStringLiteral("OPEN");
        item.dialog.currentVersionNumber = 1;
        item.dialog.createdAt = 1'700'000'000'000;
        item.dialog.updatedAt = 1'700'000'000'000;
        // Rows cycle through three shapes: for n = 0, 1 and 2 these are 200 capitals, one short
        // line and 270 characters of repeated words.
        item.dialog.draftText = n % 3 == 0   ? QString(200 + n % 50, QLatin1Char('W'))
                                : n % 3 == 1 ? QStringLiteral("short prompt ") + QString::number(n)
                                             : QStringLiteral("MW ").repeated(90);
        if (n % 5 == 0) {
            item.tagNames = {QStringLiteral("api"), QStringLiteral("release notes"), QStringLiteral("bug")};
        }
        items.push_back(item);
    }
    return items;
}

// A model and its view at 900 by 700 with one frame already drawn, so a test on a long list starts
// with the rows in view measured and those further down still estimated.
struct Timeline {
    explicit Timeline(int count, bool expanded = false)
        : view(model)
    {
        view.extents().setInputs({.isPromptExpanded = [expanded](const QString&) { return expanded; }});
        view.resize(900, 700);
        model.setRecords(DialogTimelineEntries::build(QString(), TaskNotesPlacement::last, prompts(count)));
        view.grab();
    }

    // Runs the event loop so that the view's own batches do the measuring, rather than calling
    // measureNext(). The 20 second limit turns a stalled batch into a failure instead of a hang.
    // The assertion returns from this helper only, so the calling test goes on after it fails.
    void measureEverything()
    {
        QElapsedTimer timer;
        timer.start();
        while (view.extents().estimatedCount() > 0 && timer.elapsed() < 20'000) {
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(view.extents().estimatedCount(), 0);
    }

    // Where every row is once all are measured, from a timeline of its own measured at once.
    static std::vector<int> exactOffsets(int count, bool expanded = false)
    {
        Timeline other(count, expanded);
        DialogTimelineExtents& extents = other.view.extents();
        extents.measureNext(count);
        std::vector<int> offsets;
        // One offset more than there are rows: the last is where the rows end, which is the total
        // extent.
        for (int row = 0; row <= count; ++row) {
            offsets.push_back(extents.rowOffset(row));
        }
        return offsets;
    }

    int viewportHeight() const { return view.viewport()->height(); }

    // The model comes first because the view refers to it: members are built in this order and
    // destroyed in reverse.
    DialogTimelineModel model;
    DialogTimelineView view;
};

TEST(DialogTimelineViewTest, ACardWhoseTextWidthOrHighlightsChangeIsPaintedAnew)
{
    // A card draws the text layout its row was measured with: what it shows must follow every
    // change of that text, of the width and of the search's highlights.
    const auto records = [](const QString& secondText) {
        std::vector<DialogListItem> items = prompts(3);
        items[1].dialog.draftText = secondText;
        return DialogTimelineEntries::build(QString(), TaskNotesPlacement::last, items);
    };
    const auto picture = [](DialogTimelineView& view) { return view.grab().toImage(); };
    // A new view has no earlier text layout to reuse, so its picture is the reference for what the
    // changed view must show.
    const auto fresh = [&](const QString& secondText, int width) {
        DialogTimelineModel model;
        DialogTimelineView view(model);
        view.resize(width, 700);
        model.setRecords(records(secondText));
        return picture(view);
    };

    DialogTimelineModel model;
    DialogTimelineView view(model);
    view.resize(900, 700);
    model.setRecords(records(QStringLiteral("alpha beta")));
    const QImage before = picture(view);
    EXPECT_EQ(before, fresh(QStringLiteral("alpha beta"), 900));

    model.setRecords(records(QStringLiteral("gamma delta")));
    const QImage edited = picture(view);
    EXPECT_NE(edited, before);
    EXPECT_EQ(edited, fresh(QStringLiteral("gamma delta"), 900));

    view.resize(600, 700);
    EXPECT_EQ(picture(view), fresh(QStringLiteral("gamma delta"), 600));
    // Back at the first width, a layout kept from 600 px would break the long card texts in the
    // wrong places.
    view.resize(900, 700);
    EXPECT_EQ(picture(view), edited);

    WorkspaceQuickSearchService quickSearch;
    WorkspaceSearchHighlightService highlights(nullptr, &quickSearch);
    std::vector<WorkspaceQuickSearchDialogScope> dialogs;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.at(row).kind == DialogTimelineEntry::Kind::dialog) {
            dialogs.push_back({model.at(row).item().dialog.id, model.at(row).item().dialog.draftText});
        }
    }
    quickSearch.updateWorkspaceScope({QStringLiteral("c1"), QString(), dialogs, QString(), false});
    quickSearch.open();
    quickSearch.setQueryText(QStringLiteral("delta"));
    // The other two cards hold only the capitals M and W and spaces, so the edited one gives the
    // single match.
    ASSERT_EQ(quickSearch.matches().size(), 1U);
    view.extents().setInputs({.quickSearch = &quickSearch, .highlights = &highlights});
    const QImage highlighted = picture(view);
    EXPECT_NE(highlighted, edited);

    view.extents().setInputs({});
    EXPECT_EQ(picture(view), edited);
}

TEST(DialogTimelineViewTest, TheFirstFrameMeasuresTheRowsInViewAndIdleBatchesTheRest)
{
    constexpr int kCount = 600;
    Timeline timeline(kCount);
    DialogTimelineExtents& extents = timeline.view.extents();
    // No more than a screenful: the view is 700 px and no card is under 80.
    EXPECT_GT(extents.measuredCount(), 0);
    // 700 / 80 is 8, and one more allows for a card cut off by the lower edge, so at most 9 rows.
    EXPECT_LE(extents.measuredCount(), 700 / 80 + 1);
    // The measured rows must be the first ones without holes, so the count doubles as the end of
    // the exact range.
    for (int row = 0; row < extents.measuredCount(); ++row) {
        EXPECT_TRUE(extents.isExact(row)) << row;
    }

    timeline.measureEverything();
    EXPECT_EQ(extents.measuredCount(), kCount);
    const std::vector<int> exact = Timeline::exactOffsets(kCount);
    for (int row = 0; row <= kCount; ++row) {
        ASSERT_EQ(extents.rowOffset(row), exact[std::size_t(row)]) << row;
    }
    // The scrolled content is the rows plus padding above and below, and the last scroll position
    // shows its final viewport height.
    EXPECT_EQ(timeline.view.maximumScrollOffset(),
              exact.back() + 2 * DialogTimelineExtents::kPadding - timeline.viewportHeight());
}

TEST(DialogTimelineViewTest, RowsGivenBeforeTheViewIsLaidOutAreMeasuredAtItsFirstFrameOnly)
{
    // Until the resize reaches a hidden view its viewport keeps the width it was made with: rows
    // measured then would be measured again once it is laid out.
    DialogTimelineModel model;
    DialogTimelineView view(model);
    view.resize(900, 700);
    model.setRecords(DialogTimelineEntries::build(QString(), TaskNotesPlacement::last, prompts(200)));
    // Gives idle batches a chance to run, which they must not use while the view has no layout.
    // The scroll range checked below then rests on estimates alone.
    QCoreApplication::processEvents();
    EXPECT_EQ(view.extents().measuredCount(), 0);
    EXPECT_GT(view.maximumScrollOffset(), 0);

    view.grab();
    EXPECT_EQ(view.extents().rowWidth(), view.viewport()->width() - 2 * DialogTimelineExtents::kPadding);
    EXPECT_GT(view.extents().measuredCount(), 0);
    EXPECT_LE(view.extents().measuredCount(), 700 / 80 + 1);
    EXPECT_TRUE(view.extents().isExact(0));
}

TEST(DialogTimelineViewTest, TheRowAtTheTopKeepsItsPlaceOnScreenWhileRowsAboveItAreMeasured)
{
    constexpr int kCount = 600;
    for (const bool expanded : {false, true}) {
        SCOPED_TRACE(expanded ? "expanded" : "collapsed");
        Timeline timeline(kCount, expanded);
        DialogTimelineExtents& extents = timeline.view.extents();
        // Where a drag of the scroll bar lands, before the rows above are measured.
        timeline.view.verticalScrollBar()->setValue(timeline.view.maximumScrollOffset() / 2);
        timeline.view.grab();
        // Takes the row at mid width, 1 px below the viewport's top. The assertion below rejects
        // -1, for no row, as well as row 0, which has nothing above it to measure.
        const int anchor = timeline.view.indexAt(QPoint(450, 1)).row();
        ASSERT_GT(anchor, 0);
        const QRect before = timeline.view.entryRect(anchor);
        const int totalBefore = extents.totalExtent();

        timeline.measureEverything();
        EXPECT_NE(extents.totalExtent(), totalBefore) << "the estimates should have been off";
        // The rectangle is in viewport coordinates, so for it to stay put the scroll offset has to
        // take up whatever the rows above gained or lost.
        EXPECT_EQ(timeline.view.entryRect(anchor), before);
        EXPECT_EQ(timeline.view.indexAt(QPoint(450, 1)).row(), anchor);
    }
}

TEST(DialogTimelineViewTest, JumpsLandExactlyBeforeTheRowsAroundThemAreMeasured)
{
    constexpr int kCount = 600;
    const int padding = DialogTimelineExtents::kPadding;
    const std::vector<int> exact = Timeline::exactOffsets(kCount);
    struct Case {
        const char* name;
        std::function<void(DialogTimelineView&)> jump;
        // Where the jump leaves the rows: a row and where its entry's top or bottom is on screen.
        int row;
        bool bottom;
        std::function<int(int viewportHeight)> position;
    };
    // Padding is part of the scrolled content, so at the exact offset of row 250 that row's top
    // lies one padding below the viewport's top. An offset of 1 << 30 is far past the end and must
    // be held to the maximum.
    const std::vector<Case> cases = {
        {"to the end", [](DialogTimelineView& view) { view.setScrollOffset(view.maximumScrollOffset()); }, kCount - 1,
         true, [padding](int height) { return height - padding; }},
        {"to the end, asking for more", [](DialogTimelineView& view) { view.setScrollOffset(1 << 30); }, kCount - 1,
         true, [padding](int height) { return height - padding; }},
        {"a row at the top",
         [](DialogTimelineView& view) { view.scrollTo(view.model()->index(400, 0), QAbstractItemView::PositionAtTop); },
         400, false, [padding](int) { return padding; }},
        {"a row at the bottom",
         [](DialogTimelineView& view) {
             view.scrollTo(view.model()->index(300, 0), QAbstractItemView::PositionAtBottom);
         },
         300, true, [padding](int height) { return height - padding; }},
        // A saved offset measures everything above it, so it shows what it showed when saved.
        {"a saved offset", [&exact](DialogTimelineView& view) { view.setScrollOffset(exact[250]); }, 250, false,
         [padding](int) { return padding; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Timeline timeline(kCount);
        c.jump(timeline.view);
        timeline.view.grab();
        const auto edge = [&] {
            const QRect rect = timeline.view.entryRect(c.row);
            // QRect::bottom() is the last pixel inside, top + height - 1, so one is added to get
            // the edge itself.
            return c.bottom ? rect.bottom() + 1 : rect.top();
        };
        EXPECT_EQ(edge(), c.position(timeline.viewportHeight()));
        // The landing has to hold twice: on the first frame, and again once the other rows have
        // their exact heights. For the jumps to the end, the offset must also follow the maximum
        // as the total changes.
        timeline.measureEverything();
        EXPECT_EQ(edge(), c.position(timeline.viewportHeight()));
        if (c.row == kCount - 1) {
            EXPECT_EQ(timeline.view.scrollOffset(), timeline.view.maximumScrollOffset());
        }
    }
}

} // namespace
} // namespace quillory
