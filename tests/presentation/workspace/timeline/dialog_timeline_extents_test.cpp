#include "application/workspace/pane/dialog_body_text.h"
#include "application/workspace/pane/dialog_prompt_display.h"
#include "application/workspace/pane/dialog_timeline_entries.h"
#include "presentation/workspace/attachments/attachment_strip_layout.h"
#include "presentation/workspace/timeline/dialog_timeline_extents.h"

#include <QApplication>

#include <algorithm>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using Metrics = DialogTimelineLayoutMetrics;

DialogListItem prompt(const QString& id, const QString& text = QStringLiteral("Refactor the sync outbox"))
{
    DialogListItem item;
    item.dialog.id = id;
    item.dialog.status = QStringLiteral("OPEN");
    item.dialog.draftText = text;
    item.dialog.currentVersionNumber = 2;
    item.dialog.createdAt = 1'700'000'000'000;
    item.dialog.updatedAt = 1'700'000'000'000;
    return item;
}

struct ExtentsFixture {
    explicit ExtentsFixture(std::vector<DialogListItem> prompts = {}, const QString& notes = QString(),
                            int viewport = 424)
        : extents(model, Metrics(QApplication::font()))
    {
        model.setRecords(DialogTimelineEntries::build(notes, TaskNotesPlacement::last, prompts));
        extents.setViewportWidth(viewport);
    }

    DialogTimelineModel model;
    DialogTimelineExtents extents;
};

// Texts whose width the font's average character misjudges: wide capitals, narrow letters,
// paragraphs, a text longer than the collapsed cut.
std::vector<DialogListItem> variedPrompts(int count)
{
    const std::vector<QString> texts = {
        QStringLiteral("Refactor the sync outbox"),
        QString(300, QLatin1Char('W')),
        QStringLiteral("il ").repeated(120),
        QStringLiteral("First line\nsecond line\n\nfourth line after a blank one"),
        QStringLiteral("MMMM WWWW ").repeated(60),
        QString(),
    };
    std::vector<DialogListItem> prompts;
    for (int n = 0; n < count; ++n) {
        DialogListItem item = prompt(QString::number(n), texts[std::size_t(n) % texts.size()]);
        if (n % 4 == 1) {
            item.tagNames = {QStringLiteral("api"), QStringLiteral("a rather long tag name"), QStringLiteral("bug")};
            item.attachmentCount = n % 7;
        }
        prompts.push_back(item);
    }
    return prompts;
}

TEST(DialogTimelineExtentsTest, RowsAreTheirEntriesWithEightPixelGapsBetween)
{
    ExtentsFixture none;
    EXPECT_EQ(none.extents.rowCount(), 0);
    EXPECT_EQ(none.extents.totalExtent(), 0);
    EXPECT_EQ(none.extents.rowAt(0), -1);

    ExtentsFixture one({prompt("a")});
    EXPECT_EQ(one.extents.gapAfter(0), 0);
    EXPECT_EQ(one.extents.totalExtent(), one.extents.entryExtent(0));

    ExtentsFixture three({prompt("a"), prompt("b", QString(900, QLatin1Char('x')))}, QStringLiteral("notes"));
    ASSERT_EQ(three.extents.rowCount(), 3);
    EXPECT_EQ(three.extents.gapAfter(0), 8);
    EXPECT_EQ(three.extents.gapAfter(1), 8);
    EXPECT_EQ(three.extents.gapAfter(2), 0);
    const int sum = three.extents.entryExtent(0) + three.extents.entryExtent(1) + three.extents.entryExtent(2);
    EXPECT_EQ(three.extents.totalExtent(), sum + 16);
    // Every row is found at its top and just above the next one.
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(three.extents.rowAt(three.extents.rowOffset(row)), row);
        EXPECT_EQ(three.extents.rowAt(three.extents.rowOffset(row + 1) - 1), row);
    }
    EXPECT_EQ(three.extents.rowAt(three.extents.totalExtent()), -1);
}

TEST(DialogTimelineExtentsTest, TheWidthLeavesOutThePaddingAndCardsMeasureTheirTextAtLeastOnePixelWide)
{
    ExtentsFixture narrow({prompt("a")}, QString(), 20);
    EXPECT_EQ(narrow.extents.rowWidth(), 0);
    ExtentsFixture oneWider({prompt("a")}, QString(), 24 + 21);
    EXPECT_EQ(oneWider.extents.rowWidth(), 21);
    // Both leave the text 1 px: 0 - 20 and 21 - 20 are clamped alike.
    EXPECT_EQ(narrow.extents.entryExtent(0), oneWider.extents.entryExtent(0));

    // An empty prompt and empty notes are measured as one blank line.
    const Metrics metrics(QApplication::font());
    EXPECT_EQ(metrics.promptTextHeight(QString(), 300), metrics.promptTextHeight(QStringLiteral(" "), 300));
    EXPECT_EQ(metrics.notesTextHeight(QString(), 300), metrics.notesTextHeight(QStringLiteral(" "), 300));
    // A wrapped prompt is taller than a one-line one by whole lines.
    const int oneLine = metrics.promptTextHeight(QStringLiteral("short"), 300);
    EXPECT_GT(metrics.promptTextHeight(QString(300, QLatin1Char('x')), 300), oneLine);
}

TEST(DialogTimelineExtentsTest, TheAttachmentSectionShowsFourTilesAndOneForTheRestUnlessExpanded)
{
    const Metrics metrics(QApplication::font());
    struct Case {
        const char* name;
        qint64 count;
        bool expanded;
        int height;
    };
    // At 400 px six 54 px tiles with 6 px between them fit on a run.
    const std::vector<Case> cases = {
        {"none", 0, false, 8},
        {"four", 4, false, 54 + 16},
        {"five: four and the rest", 5, false, 54 + 16},
        {"twelve: four and the rest", 12, false, 54 + 16},
        {"twelve expanded", 12, true, 54 + 6 + 54 + 16},
        {"twelve expanded, narrow", 12, true, 12 * 54 + 11 * 6 + 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int width = std::string(c.name).find("narrow") != std::string::npos ? 60 : 400;
        EXPECT_EQ(metrics.attachmentsSectionHeight(c.count, c.expanded, width), c.height);
    }
    EXPECT_EQ(Metrics::showsHiddenAttachmentTile(5, false), true);
    EXPECT_EQ(Metrics::showsHiddenAttachmentTile(4, false), false);
    EXPECT_EQ(Metrics::showsHiddenAttachmentTile(12, true), false);
    EXPECT_EQ(Metrics::attachmentCountLabel(1), "1 attachment");
    EXPECT_EQ(Metrics::attachmentCountLabel(2), "2 attachments");
    EXPECT_EQ(Metrics::attachmentCountLabel(0), "0 attachments");

    // The badge joins the bottom row only with attachments.
    DialogListItem item = prompt("a");
    const auto kinds = [&] {
        std::vector<Metrics::MetadataItem::Kind> found;
        for (const auto& badge : metrics.metadataItems(item, true)) {
            found.push_back(badge.kind);
        }
        return found;
    };
    using Kind = Metrics::MetadataItem::Kind;
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::age, Kind::creationDate}));
    item.tagNames = {"api", "bug"};
    item.attachmentCount = 1;
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::tag, Kind::tag, Kind::attachments, Kind::age, Kind::creationDate}));
    EXPECT_EQ(metrics.metadataItems(item, false).size(), 4u);
}

// The card paints its tiles where the strip widget would put them; the measured section must hold
// exactly those rows, or a wrapped strip overlaps the badges below it.
TEST(DialogTimelineExtentsTest, TheTilesACardPaintsFillItsMeasuredAttachmentSection)
{
    const Metrics metrics(QApplication::font());
    struct Case {
        qint64 count;
        bool expanded;
        int width;
    };
    const std::vector<Case> cases = {
        {1, false, 400}, {4, false, 400}, {5, false, 400}, {12, true, 400}, {12, true, 60},
        {7, true, 173},  {7, true, 174},  {5, false, 119}, {5, false, 120}, {3, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count << (c.expanded ? " expanded" : "") << " at " << c.width);
        const int tiles = Metrics::attachmentTilesShown(c.count, c.expanded) +
                          (Metrics::showsHiddenAttachmentTile(c.count, c.expanded) ? 1 : 0);
        const std::vector<QRect> rects = AttachmentStripLayout::wrappedTileRects(tiles, c.width, QPoint(0, 8));
        ASSERT_EQ(int(rects.size()), tiles);
        EXPECT_EQ(rects.back().bottom() + 1 + 8, metrics.attachmentsSectionHeight(c.count, c.expanded, c.width));
        for (const QRect& rect : rects) {
            // A row never runs past the width, unless a single tile is wider than it.
            EXPECT_TRUE(rect.right() < std::max(c.width, AttachmentStripLayout::kTileSize));
        }
    }
}

TEST(DialogTimelineExtentsTest, EachEntryIsMeasuredOncePerWidthAndExpansionChangesTheHeight)
{
    bool expanded = false;
    ExtentsFixture fixture({prompt("a", QString(1000, QLatin1Char('x'))), prompt("b")});
    fixture.extents.setInputs({.isPromptExpanded = [&](const QString& id) { return expanded && id == "a"; }});
    fixture.extents.setViewportWidth(424);
    // Asking for heights and offsets measures nothing: the prompts wait for the view.
    fixture.extents.totalExtent();
    EXPECT_EQ(fixture.extents.measuredCount(), 0);
    fixture.extents.measure(0);
    const int collapsed = fixture.extents.entryExtent(0);
    EXPECT_EQ(fixture.extents.measuredCount(), 1);
    fixture.extents.measure(0);
    EXPECT_EQ(fixture.extents.measureNext(10), 1);
    fixture.extents.measureDownFrom(0, fixture.extents.totalExtent());
    EXPECT_EQ(fixture.extents.measuredCount(), 2);
    EXPECT_EQ(fixture.extents.estimatedCount(), 0);

    fixture.extents.setViewportWidth(500);
    EXPECT_EQ(fixture.extents.estimatedCount(), 2);
    fixture.extents.measureNext(10);
    EXPECT_EQ(fixture.extents.measuredCount(), 2);
    fixture.extents.setViewportWidth(424);
    fixture.extents.measure(0);
    EXPECT_EQ(fixture.extents.entryExtent(0), collapsed);

    expanded = true;
    fixture.extents.invalidateMeasurements();
    fixture.extents.measure(0);
    EXPECT_GT(fixture.extents.entryExtent(0), collapsed);
}

TEST(DialogTimelineExtentsTest, WhenRowsChangeOnlyTheNewAndChangedPromptsWaitForMeasuring)
{
    std::vector<DialogListItem> prompts = variedPrompts(6);
    ExtentsFixture fixture(prompts);
    fixture.extents.measureNext(6);
    const int kept = fixture.extents.entryExtent(4);

    // The third prompt's text changes, the fifth moves to the top and a new one comes last.
    prompts[2].dialog.draftText = QStringLiteral("edited");
    std::rotate(prompts.begin(), prompts.begin() + 4, prompts.begin() + 5);
    prompts.push_back(prompt(QStringLiteral("new")));
    fixture.model.setRecords(DialogTimelineEntries::build(QString(), TaskNotesPlacement::last, prompts));
    fixture.extents.invalidate();
    EXPECT_EQ(fixture.extents.measuredCount(), 0);
    std::vector<bool> exact;
    for (int row = 0; row < 7; ++row) {
        exact.push_back(fixture.extents.isExact(row));
    }
    // Rows now: 4, 0, 1, 2 (edited), 3, 5, new.
    EXPECT_EQ(exact, (std::vector<bool>{true, true, true, false, true, true, false}));
    EXPECT_EQ(fixture.extents.entryExtent(0), kept);

    // A change of what decides the heights measures every prompt again.
    fixture.extents.measureNext(7);
    fixture.extents.invalidateMeasurements();
    EXPECT_EQ(fixture.extents.estimatedCount(), 7);
}

TEST(DialogTimelineExtentsTest, EstimatedRowsBecomeTheExactFormulaOnceMeasuredWithoutMovingTheRowsAbove)
{
    for (const bool expandedByDefault : {false, true}) {
        SCOPED_TRACE(expandedByDefault ? "expanded" : "collapsed");
        const std::vector<DialogListItem> prompts = variedPrompts(18);
        ExtentsFixture fixture(prompts, QStringLiteral("Task notes text"), 360);
        fixture.extents.setInputs({.isPromptExpanded = [&](const QString&) { return expandedByDefault; }});
        const Metrics& metrics = fixture.extents.metrics();
        const int width = fixture.extents.rowWidth();
        ASSERT_EQ(fixture.extents.rowCount(), 19);
        // The notes (last here) are one of a kind and measured at once; the prompts wait.
        EXPECT_TRUE(fixture.extents.isExact(18));
        EXPECT_EQ(fixture.extents.estimatedCount(), 18);
        EXPECT_EQ(fixture.extents.entryExtent(18), metrics.notesExtentFor(QStringLiteral("Task notes text"), width));
        // A one-line prompt with its badges on one run is estimated right.
        const QString shortText = DialogPromptDisplay::projection(dialogBodyText(prompts[0]), expandedByDefault).text();
        EXPECT_EQ(fixture.extents.entryExtent(0), metrics.dialogExtentFor(prompts[0], shortText, false, width, true));

        // Measured in an order of its own, each row is the formula and the rows above keep their place.
        int changed = 0;
        for (const int row : {7, 2, 16, 0, 9, 1, 3, 4, 5, 6, 8, 10, 11, 12, 13, 14, 15, 17}) {
            SCOPED_TRACE(row);
            std::vector<int> above;
            for (int r = 0; r <= row; ++r) {
                above.push_back(fixture.extents.rowOffset(r));
            }
            const int estimate = fixture.extents.entryExtent(row);
            fixture.extents.measure(row);
            const DialogListItem& item = prompts[std::size_t(row)];
            const QString text = DialogPromptDisplay::projection(dialogBodyText(item), expandedByDefault).text();
            EXPECT_EQ(fixture.extents.entryExtent(row), metrics.dialogExtentFor(item, text, false, width, true));
            changed += fixture.extents.entryExtent(row) != estimate ? 1 : 0;
            for (int r = 0; r <= row; ++r) {
                EXPECT_EQ(fixture.extents.rowOffset(r), above[std::size_t(r)]);
            }
        }
        // The case has teeth: the estimates were off for some rows.
        EXPECT_GT(changed, 0);
        EXPECT_EQ(fixture.extents.estimatedCount(), 0);
        int sum = 0;
        for (int row = 0; row < 19; ++row) {
            EXPECT_EQ(fixture.extents.rowOffset(row), sum);
            sum += fixture.extents.rowHeight(row);
        }
        EXPECT_EQ(fixture.extents.totalExtent(), sum);
    }
}

// A card's text height is asked for to measure its row and again to paint it; whatever was asked
// before, the answer is what a first measurement gives.
TEST(DialogTimelineExtentsTest, ATextMeasuredAgainHasTheHeightOfItsFirstMeasurement)
{
    const QString wide = QStringLiteral("Summarise the release notes for the mobile app in three short bullet points");
    const QString sameLength = QString(wide).replace(QLatin1Char('e'), QLatin1Char('W'));
    const QString longText = QStringLiteral("Outline the migration plan step by step. ").repeated(40);
    std::vector<std::pair<QString, int>> asked = {{wide, 400},     {wide, 120}, {sameLength, 400}, {longText, 400},
                                                  {longText, 150}, {wide, 400}, {sameLength, 120}};
    // More texts than are kept, then the first ones again.
    for (int index = 0; index < 40; ++index) {
        asked.emplace_back(QStringLiteral("Prompt %1 ").arg(index).repeated(index % 7 + 1), 90 + index);
    }
    asked.emplace_back(wide, 120);
    asked.emplace_back(QStringLiteral("Prompt 3 ").repeated(4), 93);
    const Metrics metrics(QApplication::font());
    for (const auto& [text, width] : asked) {
        SCOPED_TRACE((text.left(24) + QStringLiteral(" at ") + QString::number(width)).toStdString());
        EXPECT_EQ(metrics.promptTextHeight(text, width), Metrics(QApplication::font()).promptTextHeight(text, width));
    }
}

} // namespace
} // namespace quillory
