/*
 * Checks the arithmetic that places sidebar rows: the height of each row, the gap after it, its
 * offset and the lookup from offset back to row. Rows go into the model through setRecords and the
 * extents follow the model, measuring tiles with the tile metrics and counting each measurement.
 * Several tests keep one list through changes and compare it with one built afresh from the same
 * rows, which shows that reused heights stayed with the right rows. The last test checks that the
 * view's scroll range and row lookup agree with those extents.
 */
#include "application/workspace/sidebar/sidebar_entry_list_model.h"
#include "presentation/workspace/sidebar/sidebar_list_extents.h"
#include "presentation/workspace/sidebar/sidebar_task_list_view.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quillory {
namespace {

using Kind = ConversationListEntry::Kind;

// The plainest task: no preview text, no conflict group and a short title, so a test adds just the
// field whose effect on the height it wants to see.
ConversationListOrderRecord record(const QString& id)
{
    ConversationListOrderRecord r;
    r.id = id;
    r.status = QStringLiteral("OPEN");
    r.derivedTitle = QStringLiteral("Task ") + id;
    r.priority = 3;
    return r;
}

// Each call allocates a new record, while copying a finished row shares the one it has. Tests use
// this to tell a row that merely moved from one whose content was replaced.
SidebarListRow taskRow(const QString& id, std::optional<ConversationListOrderRecord> withRecord = {})
{
    return {QStringLiteral("conversation:") + id, ConversationListEntry::task(id),
            std::make_shared<const ConversationListOrderRecord>(withRecord ? *withRecord : record(id))};
}

SidebarListRow statusRow(const QString& status)
{
    return {QStringLiteral("status:") + status, ConversationListEntry::statusSeparator(status, 1, false), {}};
}

// The key is built from n and not from the priority, so the same priority can appear under two
// status groups without two rows sharing a key.
SidebarListRow priorityRow(int n, qint64 priority)
{
    return {QStringLiteral("priority:") + QString::number(n), ConversationListEntry::prioritySeparator(priority), {}};
}

SidebarListRow dayRow(const QString& key)
{
    return {QStringLiteral("day:") + key, ConversationListEntry::doneDaySeparator(key, key, 1, false), {}};
}

// The model is declared before the extents that are constructed from it, so it is also destroyed
// after them. Layout and row width are both set here, before a test asks for a height.
struct Fixture {
    Fixture(bool showDescriptions = false, bool showProjectRow = false)
        : extents(model)
    {
        extents.setLayout(ConversationTileMetrics(QApplication::font(), true), showDescriptions, showProjectRow,
                          nullptr);
        extents.setRowWidth(270);
    }
    // Measures a plain record directly with the metrics at the fixture's row width of 270, which
    // gives the expected height without fixing a number of pixels that depends on the font.
    int plainTile() const { return extents.metrics().tileExtent(record("x"), {}, false, false, 270); }

    SidebarEntryListModel model;
    SidebarListExtents extents;
};

TEST(SidebarListExtentsTest, SeparatorsHaveFixedHeightsAndTasksAreSixApartExceptBesideASeparator)
{
    Fixture f;
    f.model.setRecords({statusRow("EXECUTING"), taskRow("a"), taskRow("b"), statusRow("OPEN"), priorityRow(0, 5),
                        taskRow("c"), priorityRow(1, 3), taskRow("d"), dayRow("2025-03-05"), taskRow("e")});
    const int tile = f.plainTile();
    // A separator's height depends on what stands above it. A status separator is 28 at the top
    // and 38 further down; a priority separator is 36 right under a status separator and 42 under
    // a task.
    const std::vector<int> entries = {28, tile, tile, 38, 36, tile, 42, tile, 28, tile};
    // Only tasks a and b are direct neighbours, so only row 1 has a gap after it. All other pairs
    // include a separator, whose own height already holds the spacing.
    const std::vector<int> gaps = {0, 6, 0, 0, 0, 0, 0, 0, 0, 0};
    int sum = 0;
    for (int row = 0; row < int(entries.size()); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(f.extents.entryExtent(row), entries[std::size_t(row)]);
        EXPECT_EQ(f.extents.gapAfter(row), gaps[std::size_t(row)]);
        // The offset is checked before this row is added to the sum, so it is the row's top edge.
        // The end comes to five tiles plus 178: 172 for the separators and 6 for the one gap.
        EXPECT_EQ(f.extents.rowOffset(row), sum);
        sum += entries[std::size_t(row)] + gaps[std::size_t(row)];
    }
    EXPECT_EQ(f.extents.totalExtent(), sum);
    EXPECT_EQ(f.extents.rowAt(sum - 1), 9);
    // Offsets are half open: the last pixel, sum - 1, belongs to row 9, and sum itself is already
    // past the list.
    EXPECT_EQ(f.extents.rowAt(sum), -1);
    // A priority separator at the very top has nothing above it.
    f.model.setRecords({priorityRow(0, 2), taskRow("a")});
    f.extents.invalidate();
    EXPECT_EQ(f.extents.entryExtent(0), 32);
}

TEST(SidebarListExtentsTest, ATilesHeightFollowsWhatItShows)
{
    ConversationListOrderRecord withPreview = record("p");
    withPreview.previewText = QStringLiteral("preview");
    ConversationListOrderRecord copy = record("c");
    copy.conflictGroupId = QStringLiteral("g");
    copy.conflictSourceDeviceName = QStringLiteral("Laptop");
    struct Case {
        const char* name;
        bool showDescriptions;
        bool showProjectRow;
        ConversationListOrderRecord record;
        int extra;
    };
    Fixture probe;
    // A shown preview adds its own height and 2 px more. It is taken from the metrics because it
    // varies with the font.
    const int preview = probe.extents.metrics().previewHeight() + 2;
    const std::vector<Case> cases = {
        {"a preview while descriptions are off", false, false, withPreview, 0},
        {"a preview while descriptions are on", true, false, withPreview, preview},
        {"no preview while descriptions are on", true, false, record("n"), 0},
        {"a conflict copy", false, false, copy, 28},
        {"all projects shown", false, true, record("n"), 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.showDescriptions, c.showProjectRow);
        f.model.setRecords({taskRow(c.record.id, c.record)});
        // The title height is asked for with the same description setting as the fixture, so a
        // case with descriptions on but no preview has its own base and still expects an extra of
        // 0.
        const int base = f.extents.metrics().oneLineTitleHeight(c.showDescriptions);
        // The title shares its line with the activity row, so the taller of the two counts. The
        // fixed 16 and 2 come on top, then whatever the case adds. This relies on titles such as
        // "Task p" fitting on one line at 270.
        EXPECT_EQ(f.extents.entryExtent(0), std::max(base, f.extents.metrics().activityRowHeight()) + 16 + 2 + c.extra);
    }
    // A task whose record is missing takes no room.
    Fixture f;
    f.model.setRecords(
        {{QStringLiteral("conversation:gone"), ConversationListEntry::task(QStringLiteral("gone")), {}}});
    EXPECT_EQ(f.extents.entryExtent(0), 0);
}

TEST(SidebarListExtentsTest, MeasuresAgainOnlyTheTilesWhoseRowsChangedOrCameIn)
{
    // Conflict copies are taller, so a height that stayed with the wrong row shows.
    const auto copyOf = [](const QString& id) {
        ConversationListOrderRecord copy = record(id);
        copy.conflictGroupId = QStringLiteral("g");
        return copy;
    };
    // Takes the row by value and gives the copy a new record, because the records are shared and
    // const. The row in the before list keeps its old status for the other cases.
    const auto withStatus = [](SidebarListRow row, const QString& status) {
        ConversationListOrderRecord changed = *row.record;
        changed.status = status;
        row.record = std::make_shared<const ConversationListOrderRecord>(changed);
        return row;
    };
    const std::vector<SidebarListRow> before = {
        statusRow("OPEN"), taskRow("a"), taskRow("b", copyOf("b")), taskRow("c"), taskRow("d", copyOf("d")),
        statusRow("DONE"), taskRow("e"), taskRow("f", copyOf("f")),
    };
    struct Case {
        const char* name;
        std::vector<SidebarListRow> after;
        long long measured;
    };
    // Only the entry's count differs from the separator in the before list; a separator is not a
    // tile, so no measurement is expected.
    SidebarListRow doneCount = statusRow("DONE");
    doneCount.entry.count = 3;
    // Each after list is assembled from the before rows, so untouched rows share their records
    // with the first list. In the first case b goes from row 2 to row 5 with a new record and
    // costs one measurement; in the second f goes from row 7 to row 1 with its old record and
    // costs none.
    const std::vector<Case> cases = {
        {"a tile moved down with its new status",
         {before[0], before[1], before[3], before[4], before[5], withStatus(before[2], "DONE"), before[6], before[7]},
         1},
        {"a tile moved up unchanged",
         {before[0], before[7], before[1], before[2], before[3], before[4], before[5], before[6]},
         0},
        {"a record changed in place",
         {before[0], taskRow("a", copyOf("a")), before[2], before[3], before[4], before[5], before[6], before[7]},
         1},
        {"a tile came in",
         {before[0], before[1], before[2], taskRow("n"), before[3], before[4], before[5], before[6], before[7]},
         1},
        {"a tile left", {before[0], before[1], before[3], before[4], before[5], before[6], before[7]}, 0},
        {"a separator's count changed",
         {before[0], before[1], before[2], before[3], before[4], doneCount, before[6], before[7]},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture followed;
        followed.model.setRecords(before);
        // The total needs the height of every row, so this makes sure the first list is measured
        // before the counter is read. Without it the first measurements could be counted as part
        // of the change.
        followed.extents.totalExtent();
        const long long measured = followed.extents.measuredTileCount();
        followed.model.setRecords(c.after);
        Fixture fresh;
        fresh.model.setRecords(c.after);
        // Runs one past the last row, as the offset at rowCount is the end of the list and would
        // reveal a wrong last height.
        for (int row = 0; row <= fresh.extents.rowCount(); ++row) {
            EXPECT_EQ(followed.extents.rowOffset(row), fresh.extents.rowOffset(row)) << "row " << row;
        }
        // Read after the offsets have been asked for, so measurements put off until then are
        // included in the difference.
        EXPECT_EQ(followed.extents.measuredTileCount() - measured, c.measured);
    }
}

// A long list followed through a pull's worth of changes (tasks coming in at the top of their
// group, tasks leaving, moving to another group and changing height) holds the offsets a list
// built afresh from the same rows holds, far below the rows that changed included.
TEST(SidebarListExtentsTest, ALongListFollowedThroughItsChangesKeepsEveryOffset)
{
    const auto copyOf = [](const QString& id) {
        ConversationListOrderRecord copy = record(id);
        copy.conflictGroupId = QStringLiteral("g");
        return copy;
    };
    const auto groups = [](const std::vector<SidebarListRow>& open, const std::vector<SidebarListRow>& done) {
        std::vector<SidebarListRow> rows{statusRow("OPEN")};
        rows.insert(rows.end(), open.begin(), open.end());
        rows.push_back(statusRow("DONE"));
        rows.insert(rows.end(), done.begin(), done.end());
        return rows;
    };
    std::vector<SidebarListRow> open;
    std::vector<SidebarListRow> done;
    // Every seventh open task is a taller conflict copy, which makes an offset depend on which
    // tiles lie above it and not just on how many. The "d" prefix keeps the keys of the second
    // group apart from those of the first.
    for (int i = 0; i < 1200; ++i) {
        const QString id = QString::number(i);
        open.push_back(i % 7 == 0 ? taskRow(id, copyOf(id)) : taskRow(id));
        done.push_back(taskRow(QStringLiteral("d") + id));
    }
    Fixture followed;
    followed.model.setRecords(groups(open, done));
    followed.extents.totalExtent();
    struct Step {
        const char* name;
        std::function<void()> apply;
    };
    // The steps work on the same two vectors by reference and build on each other, so their order
    // matters. The open group goes from 1200 to 1205, 905, 904 and then 0 tasks, while the done
    // group ends at 1202.
    const std::vector<Step> steps = {
        {"tasks come in at the top of the first group",
         [&] {
             for (int i = 0; i < 5; ++i) {
                 // Each insertion goes to the very front, so the new tasks end up in reverse
                 // order, n4 first and n0 last.
                 open.insert(open.begin(), taskRow(QStringLiteral("n") + QString::number(i)));
             }
         }},
        {"a task comes in at the top of the second group",
         [&] { done.insert(done.begin(), taskRow(QStringLiteral("dn"), copyOf(QStringLiteral("dn")))); }},
        {"tasks leave from the middle", [&] { open.erase(open.begin() + 400, open.begin() + 700); }},
        {"a task becomes a conflict copy far down",
         [&] { done[900] = taskRow(done[900].entry.conversationId, copyOf(done[900].entry.conversationId)); }},
        {"a task moves from the top of one group to the other",
         [&] {
             // The row must be copied before the erase below, which removes the element that
             // front() refers to.
             done.insert(done.begin() + 10, open.front());
             open.erase(open.begin());
         }},
        {"the first group empties", [&] { open.clear(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.apply();
        const std::vector<SidebarListRow> rows = groups(open, done);
        followed.model.setRecords(rows);
        Fixture fresh;
        fresh.model.setRecords(rows);
        // Stops at the first mismatch: after a wrong row count or offset, each later row would
        // most likely fail as well.
        ASSERT_EQ(followed.extents.rowCount(), fresh.extents.rowCount());
        for (int row = 0; row <= fresh.extents.rowCount(); ++row) {
            ASSERT_EQ(followed.extents.rowOffset(row), fresh.extents.rowOffset(row)) << "row " << row;
        }
        // The lookup from offset to row is checked at the far end, where an error left by any
        // earlier row would have added up.
        EXPECT_EQ(followed.extents.rowAt(fresh.extents.totalExtent() - 1), fresh.extents.rowCount() - 1);
    }
}

TEST(SidebarListExtentsTest, ProjectNamesThatComeMeasureNoTileAgain)
{
    Fixture f(false, true);
    f.model.setRecords({statusRow("OPEN"), taskRow("a"), taskRow("b")});
    const int total = f.extents.totalExtent();
    const long long measured = f.extents.measuredTileCount();

    // The project row is switched on in this fixture, but its height does not depend on the name
    // shown, so names may arrive late without moving a row.
    f.model.setProjectNames({{QStringLiteral("p1"), QStringLiteral("Work")}});

    // Asking for the total first gives any postponed measuring the chance to happen before the
    // counter is compared.
    EXPECT_EQ(f.extents.totalExtent(), total);
    EXPECT_EQ(f.extents.measuredTileCount(), measured);
}

TEST(SidebarListExtentsTest, TheViewsScrollRangeIsTheRowsPlusItsPadding)
{
    SidebarEntryListModel model;
    std::vector<SidebarListRow> rows{statusRow("OPEN")};
    for (int i = 0; i < 40; ++i) {
        rows.push_back(taskRow(QString::number(i)));
    }
    model.setRecords(rows);
    SidebarTaskListView view(model);
    view.setRowLayout(ConversationTileMetrics(view.font(), true), false, false, nullptr);
    view.resize(286, 400);
    view.show();
    const int viewport = view.viewport()->height();
    // The scroll range plus the visible height is the whole content: the rows and 16 px of padding
    // in all.
    EXPECT_EQ(view.maximumScrollOffset() + viewport, view.extents().totalExtent() + 16);
    // The same 16 px are taken from the width, so tiles are measured at the width they are given
    // and not at the viewport's.
    EXPECT_EQ(view.extents().rowWidth(), view.viewport()->width() - 16);
    // Scrolling to the last row is arithmetic on the extents.
    view.scrollTo(model.index(40), QAbstractItemView::PositionAtTop);
    // Row 40 is the last one and shorter than the viewport, so it cannot reach the top; the
    // request ends at the maximum offset instead.
    EXPECT_EQ(view.scrollOffset(), view.maximumScrollOffset());
    // Goes from row to rectangle and back to row while scrolled, so both directions must apply the
    // same scroll offset.
    EXPECT_EQ(view.indexAt(view.rowRect(40).center()).row(), 40);
    // A narrower list measures again at its new width.
    view.resize(200, 400);
    EXPECT_EQ(view.extents().rowWidth(), view.viewport()->width() - 16);
}

} // namespace
} // namespace quillory
