#include "application/services/editor/edited_text.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace quillory {
namespace {

QString piecesOf(const EditedText& text)
{
    QString joined;
    text.forEachPiece([&joined](QStringView piece) { joined += piece; });
    return joined;
}

// Every way an edit can meet the window (inside it, at either edge, before it, after it, across
// it, far enough away to fold it), checked against the same edits made to a plain string.
TEST(EditedTextTest, RandomEditsReadAsThePlainTextDoes)
{
    QRandomGenerator random(57);
    QString base;
    for (int line = 0; line < 4'000; ++line) {
        base += QStringLiteral("line %1 of the text\n").arg(line);
    }
    QString plain = base;
    EditedText edited(base);
    int last = int(plain.size()) / 2;
    for (int step = 0; step < 3'000; ++step) {
        const int length = int(plain.size());
        // Mostly near the last edit, sometimes anywhere (which widens or folds the window).
        const int position = random.bounded(10) == 0 ? int(random.bounded(length + 1))
                                                     : std::clamp(last + int(random.bounded(41)) - 20, 0, length);
        const int removed = std::min(int(random.bounded(4)), length - position);
        const QString inserted = QString(int(random.bounded(4)), QChar(u'a' + random.bounded(26)));
        ASSERT_EQ(edited.replace(position, removed, inserted), plain.mid(position, removed)) << "step " << step;
        plain.replace(position, removed, inserted);
        last = position;
        ASSERT_EQ(edited.size(), plain.size()) << "step " << step;
        const int from = int(random.bounded(int(plain.size()) + 1));
        const int count = int(random.bounded(200));
        ASSERT_EQ(edited.mid(from, count), plain.mid(from, count)) << "step " << step;
        if (step % 500 == 0) {
            ASSERT_EQ(piecesOf(edited), plain) << "step " << step;
        }
    }
    EXPECT_EQ(edited.toString(), plain);
    // The text is whole now: the base the copy began from is untouched.
    EXPECT_EQ(EditedText(base).toString(), base);
}

TEST(EditedTextTest, CopiesShareTheTextAndEditApart)
{
    EditedText original(QStringLiteral("abcdef"));
    original.replace(2, 1, QStringLiteral("XY"));
    EditedText copy = original;
    EXPECT_TRUE(copy.isSameCopyAs(original));
    EXPECT_EQ(copy, original);

    copy.replace(0, 1, QStringLiteral("_"));
    EXPECT_FALSE(copy.isSameCopyAs(original));
    EXPECT_EQ(copy.toString(), QStringLiteral("_bXYdef"));
    EXPECT_EQ(original.toString(), QStringLiteral("abXYdef"));
    EXPECT_FALSE(copy == original);
    // Equal texts made apart still compare equal.
    EXPECT_EQ(EditedText(QStringLiteral("abXYdef")), original);
}

TEST(EditedTextTest, LongReplacementsAndDistantEditsGoIntoTheText)
{
    QString plain(PendingTextWindow::kFoldUnits * 3, QLatin1Char('x'));
    EditedText edited(plain);
    // An edit at each end of a text longer than the window can cover.
    edited.replace(1, 0, QStringLiteral("A"));
    plain.insert(1, QStringLiteral("A"));
    edited.replace(int(plain.size()) - 1, 1, QStringLiteral("Z"));
    plain.replace(plain.size() - 1, 1, QStringLiteral("Z"));
    EXPECT_EQ(edited.mid(0, 3), plain.mid(0, 3));
    EXPECT_EQ(edited.mid(int(plain.size()) - 2, 5), plain.right(2));
    // A cut longer than the window.
    const QString cut = plain.mid(5, PendingTextWindow::kFoldUnits + 10);
    EXPECT_EQ(edited.replace(5, PendingTextWindow::kFoldUnits + 10, QStringLiteral("-")), cut);
    plain.replace(5, PendingTextWindow::kFoldUnits + 10, QStringLiteral("-"));
    EXPECT_EQ(edited.toString(), plain);
}

} // namespace
} // namespace quillory
