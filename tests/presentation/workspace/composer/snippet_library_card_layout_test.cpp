/*
 * Checks the geometry of a snippet card without drawing one: a layout is built from texts, a width
 * and a font, and its rectangles are compared. One test compares pairs of layouts to show that the
 * height follows the wrapped preview and that what lies below moves with it. The other builds the
 * card with and without its included badge and checks that the buttons stay inside the card and
 * clear of each other.
 */
#include "presentation/workspace/composer/snippet_library_card_layout.h"

#include <QApplication>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using Part = SnippetLibraryCardLayout::Part;

// Title and uses text are the same in every layout, so two heights can differ only through the
// preview, the width or the badge.
SnippetLibraryCardLayout layoutOf(const QString& preview, int width, bool included = false)
{
    return SnippetLibraryCardLayout({.title = QStringLiteral("Review"),
                                     .preview = preview,
                                     .usesText = QStringLiteral("3 uses"),
                                     .includedInNewTasks = included},
                                    width, QApplication::font());
}

TEST(SnippetLibraryCardLayoutTest, ACardIsAsTallAsItsPreviewNeedsAtItsWidth)
{
    const QString oneLine = QStringLiteral("Check the tests.");
    const QString long220 =
        QStringLiteral("Read the diff and list every risk you see. ").repeated(5).left(217) + QStringLiteral("...");
    // Measured from the font at run time, because a fixed pixel count would depend on the fonts of
    // the machine.
    const int oneLineHeight = QFontMetrics(SnippetLibraryCardLayout::smallFont(QApplication::font())).height();

    struct Case {
        const char* name;
        QString shorter;
        int shorterWidth;
        QString taller;
        int tallerWidth;
    };
    const std::vector<Case> cases = {
        {"an empty preview takes no line", QString(), 600, oneLine, 600},
        {"a long preview wraps onto more lines", oneLine, 600, long220, 600},
        {"a narrower card wraps the same preview onto more lines", long220, 600, long220, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SnippetLibraryCardLayout shorter = layoutOf(c.shorter, c.shorterWidth);
        const SnippetLibraryCardLayout taller = layoutOf(c.taller, c.tallerWidth);
        // At least one line rather than an exact number, since the font decides where the text
        // wraps.
        EXPECT_GE(taller.height() - shorter.height(), oneLineHeight);
        // Everything below the preview moves down with it.
        EXPECT_EQ(taller.part(Part::insert).top() - shorter.part(Part::insert).top(),
                  taller.height() - shorter.height());
        EXPECT_EQ(taller.height(), taller.card().height() + SnippetLibraryCardLayout::kGap);
    }
}

TEST(SnippetLibraryCardLayoutTest, EveryButtonHasItsOwnPlaceInsideTheCard)
{
    for (const bool included : {false, true}) {
        SCOPED_TRACE(included ? "included in new tasks" : "not included");
        const SnippetLibraryCardLayout layout = layoutOf(QStringLiteral("Some text"), 520, included);
        for (const Part part : SnippetLibraryCardLayout::kParts) {
            const QRect rect = layout.part(part);
            EXPECT_TRUE(layout.card().contains(rect)) << int(part);
            EXPECT_EQ(layout.partAt(rect.center()), part);
            for (const Part other : SnippetLibraryCardLayout::kParts) {
                if (other != part) {
                    EXPECT_FALSE(rect.intersects(layout.part(other))) << int(part) << " " << int(other);
                }
            }
        }
        // The preview is not a button, so a point in it belongs to no part and the answer is an
        // empty optional.
        EXPECT_FALSE(layout.partAt(layout.preview().center()).has_value());
        EXPECT_FALSE(layout.title().intersects(layout.part(Part::remove)));
        EXPECT_LT(layout.part(Part::insert).right(), layout.part(Part::insertAndClose).left());
        // Ends the test on a mismatch, because the branch below dereferences the optional.
        ASSERT_EQ(layout.includedBadge().has_value(), included);
        if (included) {
            EXPECT_GT(layout.includedBadge()->left(), layout.usesBadge().right());
            EXPECT_LT(layout.includedBadge()->right(), layout.part(Part::insert).left());
        }
    }
}

} // namespace
} // namespace quillory
