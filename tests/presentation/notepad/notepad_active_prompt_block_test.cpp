/*
 * Checks the notepad's editing block: its line number gutter, its minimap and the widths both get
 * from the block's width. Text lives in a composer; a metrics tracker measures it, and the block,
 * gutter and minimap show the result. A test changes the composer, lets the event loop run so that
 * the widgets catch up, and then reads the gutter's marks or the minimap's samples and rectangle.
 * Two tests compare a minimap that was updated in place with one made afresh, pixel by pixel.
 */
#include "application/notepad/notepad_document_metrics_tracker.h"
#include "application/services/editor/composer_text_controller.h"
#include "application/services/theme/app_theme_catalog.h"
#include "application/workspace/workspace_work.h"
#include "core/utils/timer_factory.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/notepad/notepad_active_prompt_block.h"
#include "presentation/notepad/notepad_editor_chrome_layout.h"
#include "presentation/notepad/notepad_line_number_gutter.h"
#include "presentation/notepad/notepad_text_minimap.h"
#include "presentation/workspace/composer/composer_text_editor.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quillory {
namespace {

// Joined without a trailing break, so the text has exactly count logical lines for a count of one
// or more.
QString lines(int count, const QString& line = QStringLiteral("some text"))
{
    QStringList all;
    for (int index = 0; index < count; ++index) {
        all << line;
    }
    return all.join(QLatin1Char('\n'));
}

// A block over a composer of its own, measured as notepad's editor measures it.
class NotepadActivePromptBlockTest : public ::testing::Test {
protected:
    // The composer gets its text and the tracker its composer before the block is built over both,
    // so the block starts with the document in place.
    void open(const QString& text, QSize size)
    {
        composer.setValue(TextEditingValue::withCaret(text, 0));
        tracker.setComposer(&composer);
        block = std::make_unique<NotepadActivePromptBlock>(composer, tracker);
        block->resize(size);
        block->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(block.get()));
    }

    std::vector<int> numbers() const
    {
        std::vector<int> shown;
        for (const NotepadLineNumberGutter::Mark& mark : block->gutter().marks()) {
            shown.push_back(mark.lineNumber);
        }
        return shown;
    }

    // Returns 0 when no mark is current, which cannot be mistaken for a line because numbering
    // starts at 1.
    int currentLine() const
    {
        for (const NotepadLineNumberGutter::Mark& mark : block->gutter().marks()) {
            if (mark.isCurrent) {
                return mark.lineNumber;
            }
        }
        return 0;
    }

    // The order of these members matters: the tracker is built with work, and the block holds on
    // to the composer and tracker. Members are destroyed in reverse, so the block goes first.
    WorkspaceWork work;
    ComposerTextController composer;
    NotepadDocumentMetricsTracker tracker{QtTimerFactory::shared(), work};
    std::unique_ptr<NotepadActivePromptBlock> block;
};

TEST(NotepadEditorChromeLayoutTest, GutterAndMinimapWidthsFollowTheBlocksWidth)
{
    struct Case {
        double width;
        int gutter;
        std::optional<int> minimap;
    };
    // The gutter widens at 240 and the minimap appears at 300. Its expected widths fit 11 percent
    // of the block's width, rounded and held between 48 and 90: 600 gives 66, 300 would give 33
    // and gets 48, 1000 would give 110 and gets 90. NaN compares false with any limit, so it gets
    // the wide gutter and no minimap.
    const std::vector<Case> cases{
        {239, 40, std::nullopt}, {240, 52, std::nullopt}, {299, 52, std::nullopt},
        {300, 52, 48},           {436, 52, 48},           {600, 52, 66},
        {818, 52, 90},           {1000, 52, 90},          {std::numeric_limits<double>::quiet_NaN(), 52, std::nullopt},
    };
    for (const Case& c : cases) {
        const NotepadEditorChromeLayout layout = NotepadEditorChromeLayout::forBlockWidth(c.width);
        EXPECT_EQ(layout.gutterWidth, c.gutter) << c.width;
        EXPECT_EQ(layout.minimapWidth, c.minimap) << c.width;
    }
}

TEST_F(NotepadActivePromptBlockTest, TheBlockSizesItsGutterAndMinimapAndNamesThePrompt)
{
    open(QStringLiteral("text"), QSize(239, 300));
    // The id becomes part of the object names looked up below, while the number makes the title.
    block->setPrompt(QStringLiteral("p2"), QStringLiteral("OPEN"), 2);
    auto* title = block->findChild<QLabel*>(QStringLiteral("notepadActiveDialog-p2"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Prompt 2"));
    EXPECT_NE(block->findChild<QWidget*>(QStringLiteral("notepadActiveDialogHeader-p2")), nullptr);
    // The text keeps 10 px from the sides, 8 px from the top and 12 px from the bottom: the
    // viewport's margins and the document's own margin together.
    const int margin = int(block->editor().document()->documentMargin());
    EXPECT_EQ(block->editor().viewport()->geometry().adjusted(margin, margin, -margin, -margin),
              block->editor().rect().adjusted(10, 8, -10, -12));

    struct Case {
        int width;
        int gutter;
        int minimap; // 0: none
    };
    for (const Case& c : {Case{239, 40, 0}, Case{300, 52, 48}, Case{1000, 52, 90}}) {
        block->resize(c.width, 300);
        // Lets the layout that follows the resize run before the widths are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(block->gutter().width(), c.gutter) << c.width;
        EXPECT_EQ(block->minimap().isVisible(), c.minimap > 0) << c.width;
        if (c.minimap > 0) {
            EXPECT_EQ(block->minimap().width(), c.minimap) << c.width;
        }
    }
}

TEST_F(NotepadActivePromptBlockTest, TheMinimapSamplesAtMostTwoRowsPerPixelAndTwoPixelsPerLine)
{
    composer.setValue(TextEditingValue::withCaret(lines(1000), 0));
    tracker.setComposer(&composer);
    // The minimap stands on its own here, over an editor made for this test, so its height is
    // exactly the 400 px the numbers below rely on.
    ComposerTextEditor editor(composer);
    NotepadTextMinimap minimap(editor, tracker);
    minimap.resize(60, 400);
    minimap.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&minimap));
    // 720 samples are fewer than both the 1000 lines and the 800 that two per pixel would give. At
    // 2 px a line the drawing would need 2000 px, so its extent stops at the height of 400.
    EXPECT_EQ(NotepadTextMinimap::sampleCountForHeight(400), 720);
    EXPECT_EQ(minimap.samples().size(), 720u);
    EXPECT_DOUBLE_EQ(minimap.documentExtent(), 400);

    // 50 lines need only 50 * 2 = 100 px, so each line has its own sample and the drawing ends
    // above the bottom edge.
    composer.setValue(TextEditingValue::withCaret(lines(50), 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(minimap.samples().size(), 50u);
    EXPECT_DOUBLE_EQ(minimap.documentExtent(), 100);

    // An empty prompt: one line, nothing drawn, and the rectangle covers its two pixels.
    composer.setValue(TextEditingValue::withCaret(QString(), 0));
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(minimap.documentExtent(), 2);
    EXPECT_EQ(minimap.viewportRect(), QRectF(0, 0, 60, 2));
}

TEST_F(NotepadActivePromptBlockTest, PressingAndDraggingTheMinimapScrollsTheEditor)
{
    open(lines(1000), QSize(600, 420));
    NotepadTextMinimap& minimap = block->minimap();
    QScrollBar& scroll = *block->editor().verticalScrollBar();
    ASSERT_GT(scroll.maximum(), 0);
    ASSERT_EQ(scroll.value(), 0);

    // A secondary press does nothing; a press below the rectangle centres it there.
    QTest::mousePress(&minimap, Qt::RightButton, {}, QPoint(10, minimap.height() - 5));
    QTest::mouseRelease(&minimap, Qt::RightButton, {}, QPoint(10, minimap.height() - 5));
    EXPECT_EQ(scroll.value(), 0);
    const int middle = minimap.height() / 2;
    QTest::mousePress(&minimap, Qt::LeftButton, {}, QPoint(10, middle));
    QTest::mouseRelease(&minimap, Qt::LeftButton, {}, QPoint(10, middle));
    const QRectF centred = minimap.viewportRect();
    // The tolerance takes up rounding between the minimap's pixels and the scroll bar's whole
    // steps.
    EXPECT_NEAR(centred.center().y(), middle, 1.5);

    // Dragging the rectangle by a point inside it keeps that point under the pointer.
    const QPoint grab(10, int(centred.top() + 3));
    // 3 px below the rectangle's top is inside it, so this press must take hold of the rectangle
    // and not centre it again.
    QTest::mousePress(&minimap, Qt::LeftButton, {}, grab);
    // In a move event no button has just changed, so the button is NoButton and the held left
    // button is given in the buttons argument; a drag is recognised by the latter.
    QMouseEvent move(QEvent::MouseMove, QPointF(grab + QPoint(0, 40)),
                     minimap.mapToGlobal(QPointF(grab + QPoint(0, 40))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&minimap, &move);
    QTest::mouseRelease(&minimap, Qt::LeftButton, {}, grab + QPoint(0, 40));
    EXPECT_NEAR(minimap.viewportRect().top(), centred.top() + 40, 1.5);

    // A text that fits: the rectangle covers the drawn document and a press scrolls nothing.
    composer.setValue(TextEditingValue::withCaret(lines(3), 0));
    QCoreApplication::processEvents();
    // A second round handles work that the first may have queued.
    QCoreApplication::processEvents();
    // Three lines at 2 px each make a rectangle 6 px high.
    EXPECT_EQ(minimap.viewportRect(), QRectF(0, 0, minimap.width(), 6));
    QTest::mousePress(&minimap, Qt::LeftButton, {}, QPoint(10, 3));
    EXPECT_EQ(scroll.value(), 0);
}

TEST_F(NotepadActivePromptBlockTest, TheGutterNumbersLogicalLinesAtTheirFirstRowAndBandsTheCaretsLine)
{
    // Three logical lines, the middle one 300 characters without a space, far too long for one row
    // of a block 300 px wide.
    open(QStringLiteral("short\n") + QString(300, QLatin1Char('x')) + QStringLiteral("\nend"), QSize(300, 300));
    ASSERT_TRUE(QTest::qWaitFor([this] { return block->gutter().marks().size() == 3; }));
    EXPECT_EQ(numbers(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(currentLine(), 1);
    // A copy, since the gutter replaces its marks when the caret moves and the old row tops are
    // compared below.
    const std::vector<NotepadLineNumberGutter::Mark> marks = block->gutter().marks();
    // The wrapped line takes several rows; the next number stands at the next line's first row.
    EXPECT_GT(marks[2].rowTop - marks[1].rowTop, 2 * marks[1].rowHeight);

    composer.moveCaretTo(int(composer.text().size()));
    ASSERT_TRUE(QTest::qWaitFor([this] { return currentLine() == 3; }));
    // The row tops can be compared with the earlier ones only if nothing has scrolled.
    EXPECT_EQ(block->editor().verticalScrollBar()->value(), 0);
    EXPECT_NEAR(block->gutter().marks()[0].rowTop, marks[0].rowTop, 0.25) << "the band moved without scrolling";

    // Lines scrolled out of view get no number; the rows cut by the edges do.
    composer.setValue(TextEditingValue::withCaret(lines(200), 0));
    QCoreApplication::processEvents();
    block->editor().verticalScrollBar()->setValue(100);
    // The limit of 90 leaves some room below the scroll value of 100. Waiting for it also makes
    // sure the loop does not read marks from before the scroll.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !numbers().empty() && numbers().front() > 90; }));
    for (const NotepadLineNumberGutter::Mark& mark : block->gutter().marks()) {
        EXPECT_GE(mark.rowTop + mark.rowHeight, 0);
        EXPECT_LE(mark.rowTop, block->gutter().height());
    }
}

TEST_F(NotepadActivePromptBlockTest, TheGutterNumbersTheLinesAsTypedBeforeALongTextIsMeasuredAgain)
{
    // Long enough to be measured only once typing pauses; numbers follow every keystroke anyway.
    open(lines(4000), QSize(600, 420));
    // 4000 lines of 9 characters and 3999 breaks make 39,999 characters. Below the threshold the
    // text would not be measured in the background, and the test would prove nothing.
    ASSERT_GE(composer.textLength(), NotepadDocumentMetricsTracker::kBackgroundThreshold);
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return tracker.metrics().lineCount() == 4000 && block->gutter().marks().size() > 10; }));
    const std::vector<NotepadLineNumberGutter::Mark> before = block->gutter().marks();

    // Kept to show that the edit reaches the tracker at once, even though the measuring waits.
    const quint64 measured = tracker.generation();
    composer.replaceText(0, 0, QStringLiteral("typed "), TextSelection::collapsed(6));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The metrics must still describe the 39,999 characters from before the edit, against 40,005
    // now. Had they caught up, the marks could be right without following the keystroke.
    ASSERT_LT(tracker.metrics().textLength(), composer.textLength()) << "measured before the check";
    ASSERT_NE(tracker.generation(), measured);
    const std::vector<NotepadLineNumberGutter::Mark> after = block->gutter().marks();
    // The six characters go into the first line and add no row, so the numbers and row tops have
    // to stay as they were.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t index = 0; index < after.size(); ++index) {
        EXPECT_EQ(after[index].lineNumber, before[index].lineNumber) << index;
        EXPECT_NEAR(after[index].rowTop, before[index].rowTop, 0.25) << "line " << after[index].lineNumber;
    }
}

TEST_F(NotepadActivePromptBlockTest, TheMinimapRedrawsTheStrokesAnEditChangesAsADrawingAnewWould)
{
    open(lines(40, QStringLiteral("    some text")), QSize(600, 420));
    // The strokes are drawn once by the grab below before anything is edited, so that the edits
    // have an earlier drawing to update.
    NotepadTextMinimap& minimap = block->minimap();
    ASSERT_TRUE(QTest::qWaitFor([&] { return minimap.samples().size() == 40u; }));
    (void)minimap.grab();

    // One line longer, one emptied, one new line in the middle.
    composer.replaceText(0, 0, QStringLiteral("a much longer first line of text "), TextSelection::collapsed(0));
    QCoreApplication::processEvents();
    // The first line is now 33 + 13 = 46 characters long, and each further line adds 14 with its
    // break. The breaks lie at 46, 60 and so on up to 200, so this finds the one that ends the
    // twelfth line.
    const int fifth = int(composer.text().indexOf(QLatin1Char('\n'), 200));
    // 13 characters are the whole text of the next line, which stays behind as an empty line.
    composer.replaceText(fifth + 1, 13, QString(), TextSelection::collapsed(fifth + 1));
    // Running the events between the edits makes the minimap take them one at a time instead of as
    // a single change.
    QCoreApplication::processEvents();
    // The break comes first, so the emptied line stays empty and the new line follows it: 40 lines
    // become 41.
    composer.replaceText(fifth + 1, 0, QStringLiteral("\n  inserted"), TextSelection::collapsed(fifth + 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return minimap.samples().size() == 41u; }));
    QCoreApplication::processEvents();

    // A minimap made now over the same editor draws every stroke at once.
    NotepadTextMinimap fresh(block->editor(), tracker);
    // The images can be equal only at the same size. This minimap is never shown; grab() renders
    // it all the same.
    fresh.resize(minimap.size());
    EXPECT_EQ(minimap.grab().toImage(), fresh.grab().toImage());
}

TEST_F(NotepadActivePromptBlockTest, TheMinimapDrawsItsStrokesAgainInANewThemesColour)
{
    composer.setValue(TextEditingValue::withCaret(lines(40), 0));
    tracker.setComposer(&composer);
    QWidget window;
    const AppThemeData light = AppThemeCatalog::of(AppThemeId::lumen).theme;
    const AppThemeData dark = AppThemeCatalog::of(AppThemeId::neon).theme;
    // If both themes had the same colour here, strokes left over from the old theme would pass
    // unnoticed.
    ASSERT_NE(light.scheme.onSurfaceVariant, dark.scheme.onSurfaceVariant);
    // Belongs to the window that the minimaps are children of, so the change of theme below
    // applies to them.
    auto* appearance = new AppAppearance(&window, light);
    ComposerTextEditor editor(composer);
    auto* minimap = new NotepadTextMinimap(editor, tracker, &window);
    minimap->resize(60, 300);
    window.resize(60, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    (void)minimap->grab();

    appearance->setTheme(dark);
    QCoreApplication::processEvents();
    // Made after the change, so it has never drawn in the light theme and serves as the reference.
    NotepadTextMinimap fresh(editor, tracker, &window);
    fresh.resize(minimap->size());
    EXPECT_EQ(minimap->grab().toImage(), fresh.grab().toImage());
}

TEST(NotepadLineNumberGutterTest, MarksWithinAQuarterPixelAreEqual)
{
    using Mark = NotepadLineNumberGutter::Mark;
    // Each mark gives the line number, the row's top, its height and whether it is the current
    // line.
    const std::vector<Mark> marks{{1, 0, 14, true}, {2, 14, 14, false}};
    // Differences of 0.2 in the top and exactly 0.25 in the height still count as equal; 0.3 below
    // does not.
    EXPECT_TRUE(NotepadLineNumberGutter::marksEqual(marks, {{1, 0.2, 14, true}, {2, 14, 14.25, false}}));
    EXPECT_FALSE(NotepadLineNumberGutter::marksEqual(marks, {{1, 0.3, 14, true}, {2, 14, 14, false}}));
    // The current flag has to match exactly, otherwise the band would stay on the old line when
    // only the caret moves.
    EXPECT_FALSE(NotepadLineNumberGutter::marksEqual(marks, {{1, 0, 14, false}, {2, 14, 14, true}}));
    // A list that merely begins with the same marks is not equal; the counts have to agree too.
    EXPECT_FALSE(NotepadLineNumberGutter::marksEqual(marks, {{1, 0, 14, true}}));
}

} // namespace
} // namespace quillory
