/*
 * Checks indent, outdent and the line end move as plain functions from a text value to a new value
 * or selection. Most cases are written as text with markers: marked() turns the markers into
 * offsets, the command runs, and show() writes the result back with markers for comparison. The
 * selection's direction survives the round trip, since base and extent have markers of their own.
 */
#include "application/services/editor/composer_text_editing_commands.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

namespace commands = composer_text_editing_commands;

// A value written with markers: "[" is the selection's base and "]" its extent; "|" alone is a
// caret. Readable cases make the offsets checkable by eye.
TextEditingValue marked(QString text)
{
    // The text needs one "|" or both brackets, and these characters cannot be part of the tested
    // text itself.
    const int caret = static_cast<int>(text.indexOf(QLatin1Char('|')));
    if (caret >= 0) {
        text.remove(caret, 1);
        return TextEditingValue::withCaret(text, caret);
    }
    int base = static_cast<int>(text.indexOf(QLatin1Char('[')));
    int extent = static_cast<int>(text.indexOf(QLatin1Char(']')));
    // Each marker shifts the one after it by one.
    if (extent > base) {
        extent -= 1;
    } else {
        // In "]a\nb[" the base is found at 4 and becomes 3, the length of the bare text.
        base -= 1;
    }
    text.remove(QLatin1Char('['));
    text.remove(QLatin1Char(']'));
    return {text, {base, extent}, TextRange::empty()};
}

QString show(const TextEditingValue& value)
{
    QString text = value.text;
    const TextSelection& selection = value.selection;
    if (selection.isCollapsed()) {
        return text.insert(selection.baseOffset, QLatin1Char('|'));
    }
    // Insert the later marker first so that the earlier offset stays right.
    if (selection.baseOffset > selection.extentOffset) {
        text.insert(selection.baseOffset, QLatin1Char('['));
        return text.insert(selection.extentOffset, QLatin1Char(']'));
    }
    text.insert(selection.extentOffset, QLatin1Char(']'));
    return text.insert(selection.baseOffset, QLatin1Char('['));
}

TEST(ComposerTextEditingCommandsTest, IndentWorksOnTheSelectedLines)
{
    struct Case {
        const char* name;
        QString before;
        QString after;
    };
    // A caret takes the tab where it stands; a selection gets one at the start of its lines. In
    // "a[a\nbb\ncc]c" the base moves by one tab, from 1 to 2, and the extent by three, from 8 to
    // 11.
    const std::vector<Case> cases = {
        {"a caret gets a tab", "ab|c", "ab\t|c"},
        {"three selected lines each get one", "a[a\nbb\ncc]c", "\ta[a\n\tbb\n\tcc]c"},
        {"a selection ending at a line start leaves that line", "[one\ntwo\n]three", "\t[one\n\ttwo\n]three"},
        {"an end at a line start moves behind the tab", "x\n[y]", "x\n\t[y]"},
        {"a backward selection stays backward", "]a\nb[", "\t]a\n\tb["},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(show(commands::indent(marked(c.before))), c.after);
    }
}

TEST(ComposerTextEditingCommandsTest, OutdentRemovesOneTabOrUpToFourSpacesPerLine)
{
    struct Case {
        const char* name;
        QString before;
        QString after;
    };
    // Offsets move left by what was removed before them, but not past their line's start. With six
    // spaces four go: a caret at 6 lands at 2, and a caret at 2 lands at 0, not at -2.
    const std::vector<Case> cases = {
        {"six spaces lose four", "      x|", "  x|"},
        {"a tab before spaces goes alone", "\t  x|", "  x|"},
        {"a line starting with a letter is unchanged", "ab|c", "ab|c"},
        {"a caret inside the removed spaces goes to the line start", "  |    x", "|  x"},
        {"a caret at the start of a leading empty line", "|\n    x", "|\n    x"},
        {"every selected line", "[\tone\n  two\nthree]", "[one\ntwo\nthree]"},
        {"a selection end inside removed spaces", "\ta\n  [  b]", "\ta\n[b]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(show(commands::outdent(marked(c.before))), c.after);
    }
}

TEST(ComposerTextEditingCommandsTest, AnInvalidSelectionChangesNothing)
{
    // The text has two units, so an extent of 9 lies outside it just as -1 does. Both commands
    // must hand such a value back equal, and the line end move gives no selection.
    const TextEditingValue noCaret{"\tx", {-1, -1}, TextRange::empty()};
    const TextEditingValue pastTheEnd{"\tx", {0, 9}, TextRange::empty()};
    for (const TextEditingValue& value : {noCaret, pastTheEnd}) {
        EXPECT_EQ(commands::indent(value), value);
        EXPECT_EQ(commands::outdent(value), value);
        EXPECT_FALSE(commands::trailingBlankLineAwareLineEnd(value, true));
    }
}

TEST(ComposerTextEditingCommandsTest, TheLineEndMoveStopsBeforeTrailingBlankLinesOnly)
{
    struct Case {
        const char* name;
        QString before;
        bool collapse;
        std::optional<QString> after;
    };
    // An empty optional leaves the move to the platform. In the first case the caret goes from 1
    // to 3, in front of the line breaks; when extending, the base stays at 0 and the extent goes
    // to 3.
    const std::vector<Case> cases = {
        {"only blank lines follow", "a|bc\n\n\r\n", true, "abc|\n\n\r\n"},
        {"extending keeps the base", "[a]bc\n\n", false, "[abc]\n\n"},
        {"more text follows: the platform's move", "a|bc\n\nd", true, std::nullopt},
        {"the last line: the platform's move", "a|bc", true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextEditingValue value = marked(c.before);
        const std::optional<TextSelection> moved = commands::trailingBlankLineAwareLineEnd(value, c.collapse);
        // Asserted rather than expected, because the expected text is dereferenced below once a
        // move exists.
        ASSERT_EQ(moved.has_value(), c.after.has_value());
        if (moved) {
            EXPECT_EQ(show(value.withSelection(*moved)), *c.after);
            EXPECT_EQ(moved->affinity, TextAffinity::upstream);
        }
    }
}

} // namespace
} // namespace quillory
