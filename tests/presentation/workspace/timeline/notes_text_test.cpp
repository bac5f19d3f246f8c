/*
 * Checks how a notes text is cut into plain and link pieces, and when two presses count as a
 * double press. Both tests walk a table of named cases and add the case name to a failure. The
 * segment cases go through a helper that checks the ranges and links of the pieces before handing
 * back their text and link flag. The press cases feed one detector press after press, so what it
 * remembers between presses is tested too.
 */
#include "presentation/workspace/timeline/notes_double_click_detector.h"
#include "presentation/workspace/timeline/notes_text_segments.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

struct Piece {
    QString text;
    bool isLink;
};

std::vector<Piece> piecesOf(const QString& notes)
{
    std::vector<Piece> pieces;
    // Catches a dropped tail, which the check of the starts would not notice: they still line up
    // when the last piece is missing.
    QString joined;
    int expectedStart = 0;
    for (const NotesTextSegment& segment : NotesTextSegments::build(notes)) {
        EXPECT_EQ(segment.start, expectedStart);
        EXPECT_EQ(segment.text, notes.mid(segment.start, segment.end - segment.start));
        // A link flag and a valid url go together, so a plain piece must carry an invalid url.
        EXPECT_EQ(segment.isLink, segment.url.isValid());
        expectedStart = segment.end;
        joined += segment.text;
        pieces.push_back({segment.text, segment.isLink});
    }
    // The pieces tile the notes exactly.
    EXPECT_EQ(joined, notes);
    return pieces;
}

TEST(NotesTextSegmentsTest, FindsAddressesLessTheirClosingPunctuationAndLeavesTheRestPlain)
{
    struct Case {
        const char* name;
        QString notes;
        std::vector<std::pair<QString, bool>> pieces;
    };
    const std::vector<Case> cases = {
        {"in parentheses ending a sentence",
         "see (https://example.com/a).",
         {{"see (", false}, {"https://example.com/a", true}, {").", false}}},
        {"capital scheme", "HTTPS://Example.com/x ok", {{"HTTPS://Example.com/x", true}, {" ok", false}}},
        {"a < ends it", "x https://a.example/b<c", {{"x ", false}, {"https://a.example/b", true}, {"<c", false}}},
        {"other schemes are never matched", "ftp://example.com/f", {{"ftp://example.com/f", false}}},
        {"no host stays one plain piece", "http://?x. end", {{"http://?x.", false}, {" end", false}}},
        {"a malformed address stays plain, its punctuation too",
         "https://bad^host/x. ok",
         {{"https://bad^host/x.", false}, {" ok", false}}},
        // The trimmed punctuation is a piece of its own, before the text up to the next address.
        {"two links",
         "http://a.io, https://b.io!",
         {{"http://a.io", true}, {",", false}, {" ", false}, {"https://b.io", true}, {"!", false}}},
        {"no address", "plain notes", {{"plain notes", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Piece> pieces = piecesOf(c.notes);
        // Ends the test on a differing count, since the loop below uses one index for both lists.
        ASSERT_EQ(pieces.size(), c.pieces.size());
        for (std::size_t index = 0; index < pieces.size(); ++index) {
            EXPECT_EQ(pieces[index].text, c.pieces[index].first);
            EXPECT_EQ(pieces[index].isLink, c.pieces[index].second);
        }
    }
    // Piece 1 lies between "see (" and ").", so its url must hold neither the parenthesis nor the
    // full stop.
    EXPECT_EQ(NotesTextSegments::build("see (https://example.com/a).")[1].url, QUrl("https://example.com/a"));
}

TEST(NotesDoubleClickDetectorTest, TwoPrimaryPressesWithin300MsAnd100PxAreADoublePress)
{
    struct Press {
        qint64 time;
        QPointF position;
        bool primaryOnly;
        bool isDouble;
    };
    struct Case {
        const char* name;
        std::vector<Press> presses;
    };
    // The first case sits on both limits at once: 60 across and 80 down are exactly 100 px apart,
    // and 1300 - 1000 is exactly 300 ms. In the last case the press at 1200 comes 100 ms after the
    // one before, yet is no double press, because that one already closed a pair.
    const std::vector<Case> cases = {
        {"both bounds inclusive", {{1000, {0, 0}, true, false}, {1300, {60, 80}, true, true}}},
        {"301 ms is too slow", {{1000, {0, 0}, true, false}, {1301, {0, 0}, true, false}}},
        {"101 px is too far", {{1000, {0, 0}, true, false}, {1100, {101, 0}, true, false}}},
        // A too slow press starts a new pair.
        {"a late press starts over", {{0, {0, 0}, true, false}, {400, {0, 0}, true, false}, {600, {0, 0}, true, true}}},
        {"a secondary press neither counts nor resets",
         {{1000, {0, 0}, true, false}, {1100, {0, 0}, false, false}, {1200, {0, 0}, true, true}}},
        {"three quick presses make one double press",
         {{1000, {0, 0}, true, false}, {1100, {0, 0}, true, true}, {1200, {0, 0}, true, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new detector for each case, so that no press left over from the case before can pair
        // with the first one here.
        NotesDoubleClickDetector detector;
        for (const Press& press : c.presses) {
            EXPECT_EQ(detector.press(press.time, press.position, press.primaryOnly), press.isDouble) << press.time;
        }
    }
}

} // namespace
} // namespace quillory
