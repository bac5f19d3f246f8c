/*
 * Checks the attachment strip from its data up to its mouse handling: extension labels, the tiles
 * made from a list of rows, thumbnail decoding and the signals of the view. The model turns rows
 * into tiles, and the view is built over that same model and a thumbnail cache that reads below
 * the fixture's storage root. Tests feed rows in through setAttachments and read tiles() back, or
 * click at rectangles that the view and the layout report. Thumbnails arrive asynchronously, so a
 * test asks once, waits until nothing is pending and asks again.
 */
#include "attachment_strip_fixture.h"

#include "presentation/workspace/attachments/attachment_extension_label.h"
#include "presentation/workspace/attachments/attachment_strip_layout.h"
#include "presentation/workspace/attachments/attachment_strip_model.h"
#include "presentation/workspace/attachments/attachment_strip_view.h"
#include "presentation/workspace/attachments/attachment_thumbnail_cache.h"
#include "support/kept_pictures.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory::testing {
namespace {

TEST(AttachmentExtensionLabelTest, UpperCasedLastExtensionOrFile)
{
    // Only the part after the last dot counts, so "notes.tar.gz" gives GZ. A name with no dot,
    // with its only dot in front or at the end, or with no characters falls back to FILE.
    const struct {
        const char* name;
        const char* label;
    } cases[] = {
        {"notes.tar.gz", "GZ"}, {"README", "FILE"}, {".env", "FILE"}, {"photo.", "FILE"},
        {"Photo.jpeg", "JPEG"}, {"a.b", "B"},       {"x.Pdf", "PDF"}, {"", "FILE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(attachmentExtensionLabel(QString::fromUtf8(c.name)), QString::fromUtf8(c.label)) << c.name;
    }
}

class AttachmentStripTest : public ::testing::Test {
protected:
    using Kind = AttachmentStripTile::Kind;

    // Reduces the tiles to their kinds in strip order, so one comparison covers both how many
    // there are and where the overflow tile sits.
    std::vector<Kind> kinds() const
    {
        std::vector<Kind> all;
        for (const AttachmentStripTile& tile : model_.tiles()) {
            all.push_back(tile.kind);
        }
        return all;
    }

    // Members are built in declaration order, and the cache below reads files_.root, so files_ has
    // to stay in front of it.
    AttachmentRows files_;
    AttachmentStripModel model_;
    AttachmentThumbnailCache thumbnails_{AppStorageLayout(files_.root.path())};
};

TEST_F(AttachmentStripTest, BeyondFourAttachmentsATileCountsTheHiddenOnesUntilExpanded)
{
    // Four is the collapsed limit: 5 attachments give 4 tiles plus an overflow tile counting 1,
    // and 9 give the same 4 with a count of 5. Expanded, 5 attachments give 5 tiles and no
    // overflow tile.
    const struct {
        int attachments;
        bool showAll;
        int attachmentTiles;
        int hidden;
    } cases[] = {
        {0, false, 0, 0}, {4, false, 4, 0}, {5, false, 4, 1}, {5, true, 5, 0}, {9, false, 4, 5},
    };
    for (const auto& c : cases) {
        QStringList names;
        for (int i = 0; i < c.attachments; ++i) {
            names << QStringLiteral("file%1.txt").arg(i);
        }
        // One model serves all rows, so the flag is set every time; otherwise the expanded row
        // would carry over into the row with 9 attachments.
        model_.setShowAll(c.showAll);
        model_.setAttachments(files_.rows(names));
        // The overflow tile is expected last, which is why its count is read from back() below.
        std::vector<Kind> expected(std::size_t(c.attachmentTiles), Kind::attachment);
        if (c.hidden > 0) {
            expected.push_back(Kind::overflow);
        }
        EXPECT_EQ(kinds(), expected) << c.attachments << " " << c.showAll;
        if (c.hidden > 0) {
            EXPECT_EQ(model_.tiles().back().hiddenCount, c.hidden);
        }
    }
}

TEST_F(AttachmentStripTest, ImagesAreDrawnAsThumbnailsAndEverythingElseAsItsLabel)
{
    // The last row has no extension but is given image/png, so it must show an image while its
    // label is still FILE.
    model_.setAttachments({files_.row(QStringLiteral("photo.png")), files_.row(QStringLiteral("scan.pdf")),
                           files_.row(QStringLiteral("notes.tar.gz")),
                           files_.row(QStringLiteral("shot"), "image/png")});
    // Fatal on a mismatch, because the indexing below would otherwise run past the end.
    ASSERT_EQ(model_.tiles().size(), 4U);
    EXPECT_TRUE(model_.tiles()[0].showsImage);
    EXPECT_FALSE(model_.tiles()[1].showsImage);
    EXPECT_EQ(model_.tiles()[1].label, QStringLiteral("PDF"));
    EXPECT_EQ(model_.tiles()[2].label, QStringLiteral("GZ"));
    EXPECT_TRUE(model_.tiles()[3].showsImage);
    EXPECT_EQ(model_.tiles()[3].label, QStringLiteral("FILE"));
}

TEST_F(AttachmentStripTest, ThumbnailsDecodeScaledOffTheGuiThreadAndUnreadableImagesKeepTheirLabel)
{
    files_.store(QStringLiteral("big.png"), AttachmentRows::png(QSize(1600, 900), Qt::darkCyan));
    files_.store(QStringLiteral("x.png"), QByteArray());
    // The length is given by hand: the byte \x89 plus the 14 characters after it make 15. The
    // escape ends at P, which is not a hex digit.
    files_.store(QStringLiteral("corrupt.png"), QByteArray("\x89PNG not really", 15));
    const QSize tile(54, 54);
    const AttachmentDescriptor big = AttachmentStripModel::descriptorOf(files_.row(QStringLiteral("big.png")));
    const AttachmentDescriptor empty = AttachmentStripModel::descriptorOf(files_.row(QStringLiteral("x.png")));
    const AttachmentDescriptor corrupt = AttachmentStripModel::descriptorOf(files_.row(QStringLiteral("corrupt.png")));
    const AttachmentDescriptor missing = AttachmentStripModel::descriptorOf(files_.row(QStringLiteral("gone.png")));

    // The first request for each file returns nothing, even for the good image; the outcome is
    // only there after the wait below. The fourth file, gone.png, was never stored.
    for (const AttachmentDescriptor& descriptor : {big, empty, corrupt, missing}) {
        EXPECT_EQ(thumbnails_.thumbnail(descriptor, tile), std::nullopt) << "nothing is decoded while painting";
    }
    // qWaitFor keeps the event loop running, so results from another thread can be delivered to
    // this one while it waits.
    EXPECT_TRUE(QTest::qWaitFor([this] { return thumbnails_.pendingCount() == 0; }, 10000));

    const std::optional<QImage> image = thumbnails_.thumbnail(big, tile);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), tile);
    EXPECT_EQ(image->pixelColor(27, 27), QColor(Qt::darkCyan));
    // A failure is remembered for the descriptor and size. Asking again must leave the pending
    // count at zero, which shows that no second load was queued.
    for (const AttachmentDescriptor& descriptor : {empty, corrupt, missing}) {
        EXPECT_TRUE(thumbnails_.hasFailed(descriptor, tile)) << descriptor.fileName.toStdString();
        EXPECT_EQ(thumbnails_.thumbnail(descriptor, tile), std::nullopt) << "a failed file is not read again";
    }
    EXPECT_EQ(thumbnails_.pendingCount(), 0);
    const AttachmentThumbnailCache::Statistics& statistics = thumbnails_.statistics();
    EXPECT_EQ(statistics.decodedOnGuiThread, 0);
    EXPECT_EQ(statistics.decoded, 1);
    EXPECT_EQ(statistics.failed, 3);
    // The full picture has 1,440,000 pixels. Staying below that shows the image was scaled while
    // being decoded, not decoded whole and shrunk afterwards.
    EXPECT_LT(statistics.largestDecodedPixels, 1600 * 900);
}

class AttachmentStripViewTest : public AttachmentStripTest {
protected:
    AttachmentStripViewTest()
    {
        // Five attachments in a collapsed strip give tiles 0 to 3 for a.txt to d.txt and tile 4 as
        // the overflow tile.
        model_.setAttachments(files_.rows({"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}));
        view_.resize(400, view_.heightForWidth(400));
        view_.show();
        // A fatal assertion returns from the function it is in and cannot be used in a
        // constructor, hence EXPECT here.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view_));
    }

    QPoint centreOf(int tile) const { return view_.tileRect(tile).center(); }

    // Refers to the base fixture's model and cache, which are built before it and destroyed after
    // it.
    AttachmentStripView view_{model_, thumbnails_};
};

TEST_F(AttachmentStripViewTest, PressingATileOrOneOfItsButtonsAsksForThatAction)
{
    QSignalSpy opened(&view_, &AttachmentStripView::openRequested);
    QSignalSpy removed(&view_, &AttachmentStripView::removeRequested);
    QSignalSpy downloaded(&view_, &AttachmentStripView::downloadRequested);
    QSignalSpy expanded(&view_, &AttachmentStripView::expandRequested);

    QTest::mouseClick(&view_, Qt::LeftButton, {}, centreOf(0));
    // Tile 4 counts the hidden attachment, so this click must ask for expansion and not add to the
    // open requests.
    QTest::mouseClick(&view_, Qt::LeftButton, {}, centreOf(4));
    QTest::mouseMove(&view_, centreOf(1));
    // The buttons answer only on the hovered tile, so without this hover the clicks below would
    // land on the tile itself.
    ASSERT_EQ(view_.hoveredTile(), 1);
    testing::keepPictureToLookAt(view_, QStringLiteral("quillory_attachment_strip_hovered.png"));
    const QRect tile = view_.tileRect(1);
    QTest::mouseClick(&view_, Qt::LeftButton, {}, AttachmentStripLayout::removeButtonRect(tile).center());
    QTest::mouseMove(&view_, centreOf(1));
    QTest::mouseClick(&view_, Qt::LeftButton, {}, AttachmentStripLayout::downloadButtonRect(tile).center());

    // Exactly one open request also proves that neither button click opened b.txt as well.
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.front().front().toString(), QStringLiteral("attachment-a.txt"));
    EXPECT_EQ(expanded.count(), 1);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.front().front().toString(), QStringLiteral("attachment-b.txt"));
    ASSERT_EQ(downloaded.count(), 1);
    EXPECT_EQ(downloaded.front().front().toString(), QStringLiteral("attachment-b.txt"));
}

TEST_F(AttachmentStripViewTest, ButtonsOfATileAreThereOnlyWhileItIsHovered)
{
    QSignalSpy removed(&view_, &AttachmentStripView::removeRequested);
    QSignalSpy opened(&view_, &AttachmentStripView::openRequested);
    const QPoint removeOfSecond = AttachmentStripLayout::removeButtonRect(view_.tileRect(1)).center();
    // Over the second tile's corner, which the first tile's hover does not cover.
    QTest::mouseMove(&view_, centreOf(0));
    QTest::mouseClick(&view_, Qt::LeftButton, {}, removeOfSecond);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(opened.count(), 1) << "the corner of an unhovered tile is the tile";
}

TEST_F(AttachmentStripViewTest, GrowsWhenExpandedAndWrapsWhenNarrow)
{
    // Collapsed, the strip holds four attachments and the overflow tile; expanded, it holds five
    // attachments. Both need five places, so the height at this width stays the same.
    const int collapsed = view_.heightForWidth(400);
    model_.setShowAll(true);
    EXPECT_EQ(view_.heightForWidth(400), collapsed);
    EXPECT_GT(view_.heightForWidth(130), collapsed);
    testing::keepPictureToLookAt(view_, QStringLiteral("quillory_attachment_strip.png"));
}

} // namespace
} // namespace quillory::testing
