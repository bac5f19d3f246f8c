/*
 * Drives a real editor widget with key events and checks that its document and the controller
 * behind it stay the same text. Edits go both ways: keys typed in the editor reach the controller,
 * and values set on the controller show up in the editor with their caret. The fixture supplies
 * the window, a neighbouring field that shows whether a key moved the focus, and a log of undo and
 * redo calls. Later tests put a second editor on the same controller, hide it, and hand it to
 * another one.
 */
#include "application/services/editor/composer_text_controller.h"
#include "presentation/workspace/composer/composer_text_editor.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// An editor over its own controller, next to another field that Tab would move the focus to.
struct EditorFixture {
    EditorFixture()
        : editor(new ComposerTextEditor(controller))
        , neighbour(new QLineEdit)
    {
        // The layout is installed on the window, so adding the two fields makes them the window's
        // children. The window deletes them, and the raw pointers below own nothing.
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(editor);
        layout->addWidget(neighbour);
        // Undo and redo only leave their name in the log. The text therefore stays as it was in
        // those cases, and the log shows which of the two ran and how often.
        editor->setUndoCallbacks([this] { calls.append("undo"); }, [this] { calls.append("redo"); });
        window.show();
        editor->setFocus();
    }

    void set(const QString& text, int caret) { controller.setValue(TextEditingValue::withCaret(text, caret)); }

    // Declared before the window because members are destroyed in reverse order: the editors,
    // which work on this controller, go with the window while the controller still exists.
    ComposerTextController controller;
    QWidget window;
    ComposerTextEditor* editor;
    QLineEdit* neighbour;
    QStringList calls;
};

TEST(ComposerTextEditorTest, TheComposerKeysEditLinesAndRouteUndoAndRedo)
{
    struct Case {
        const char* name;
        QString text;
        int caret;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString textAfter;
        QStringList calls;
    };
    // In the outdent case six leading spaces become two, so one step takes four of them. The
    // Alt+Tab case expects neither an edit nor a call.
    const std::vector<Case> cases = {
        {"Tab indents at the caret", "ab", 1, Qt::Key_Tab, Qt::NoModifier, "a\tb", {}},
        {"Shift+Tab outdents", "      x", 7, Qt::Key_Backtab, Qt::ShiftModifier, "  x", {}},
        {"Control+Z undoes", "ab", 2, Qt::Key_Z, Qt::ControlModifier, "ab", {"undo"}},
        {"Meta+Z undoes", "ab", 2, Qt::Key_Z, Qt::MetaModifier, "ab", {"undo"}},
        {"Control+Y redoes", "ab", 2, Qt::Key_Y, Qt::ControlModifier, "ab", {"redo"}},
        {"Control+Shift+Z redoes", "ab", 2, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "ab", {"redo"}},
        {"Meta+Shift+Z redoes", "ab", 2, Qt::Key_Z, Qt::MetaModifier | Qt::ShiftModifier, "ab", {"redo"}},
        {"Alt+Tab is not an indent", "ab", 1, Qt::Key_Tab, Qt::AltModifier, "ab", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so neither the call log nor the focus carries over from the
        // case before.
        EditorFixture fixture;
        fixture.set(c.text, c.caret);
        QTest::keyClick(fixture.editor, c.key, c.modifiers);
        EXPECT_EQ(fixture.controller.text(), c.textAfter);
        EXPECT_EQ(fixture.editor->toPlainText(), c.textAfter);
        EXPECT_EQ(fixture.calls, c.calls);
        EXPECT_FALSE(fixture.neighbour->hasFocus());
    }
}

TEST(ComposerTextEditorTest, TypingIsReportedAndCommandsAndNewValuesAreNot)
{
    EditorFixture fixture;
    QStringList edits;
    // The handler reads the controller, not the widget, so the expected list below also proves
    // that the controller already has the new text when the signal is sent.
    QObject::connect(fixture.editor, &ComposerTextEditor::textEdited,
                     [&edits, &fixture] { edits.append(fixture.controller.text()); });
    QTest::keyClicks(fixture.editor, "hi");
    EXPECT_EQ(fixture.controller.text(), "hi");
    EXPECT_EQ(fixture.controller.selection(), TextSelection::collapsed(2));
    QTest::keyClick(fixture.editor, Qt::Key_Tab);
    fixture.set("from the editor", 4);
    EXPECT_EQ(fixture.editor->toPlainText(), "from the editor");
    EXPECT_EQ(fixture.editor->textCursor().position(), 4);
    // Two entries for two typed letters: the indent by Tab and the value set from outside changed
    // the text as well but were not reported as typing.
    EXPECT_EQ(edits, (QStringList{"h", "hi"}));
    // Qt's own history stays off: the editor's history is the only undo.
    EXPECT_FALSE(fixture.editor->isUndoRedoEnabled());
}

TEST(ComposerTextEditorTest, EditsAnywhereInALongTextReachTheControllerExactly)
{
    EditorFixture fixture;
    // Offset 11 is the start of the second line: ten characters of "first line" and its line break
    // come before it.
    fixture.set("first line\nsecond line\nthird line", 11);
    QTest::keyClicks(fixture.editor, "X");
    EXPECT_EQ(fixture.controller.text(), "first line\nXsecond line\nthird line");
    // A line break typed with Shift is a line break of the prompt too.
    QTest::keyClick(fixture.editor, Qt::Key_Return, Qt::ShiftModifier);
    // Plain Return breaks the line here as well, so together with the one before there are two
    // breaks between X and "second".
    QTest::keyClick(fixture.editor, Qt::Key_Return);
    EXPECT_EQ(fixture.controller.text(), "first line\nX\n\nsecond line\nthird line");
    QTextCursor selection = fixture.editor->textCursor();
    selection.setPosition(3);
    // The selection runs from offset 3 to 20, which is "st line", X, the line breaks and "second".
    // Replacing it leaves "fir" before the inserted text and " line" after it.
    selection.setPosition(20, QTextCursor::KeepAnchor);
    fixture.editor->setTextCursor(selection);
    fixture.editor->insertPlainText("A\nB");
    EXPECT_EQ(fixture.controller.text(), "firA\nB line\nthird line");
    QTest::keyClick(fixture.editor, Qt::Key_Backspace);
    EXPECT_EQ(fixture.controller.text(), "firA\n line\nthird line");
    EXPECT_EQ(fixture.controller.text(), fixture.editor->toPlainText());
}

// Notepad's editor and the workspace's composer show one controller: what is typed in one reaches
// the other as the edit it was, and a field kept off screen catches up when it is shown or typed into.
TEST(ComposerTextEditorTest, TwoFieldsOfOneComposerFollowEachOthersEdits)
{
    EditorFixture fixture;
    fixture.set("first line\nsecond line", 0);
    auto* other = new ComposerTextEditor(fixture.controller);
    fixture.window.layout()->addWidget(other);
    other->show();
    ASSERT_EQ(other->toPlainText(), "first line\nsecond line");

    QTest::keyClicks(fixture.editor, "A");
    EXPECT_EQ(other->toPlainText(), "Afirst line\nsecond line");
    // Both carets stood at 0. The letter typed in the first field also moves this field's caret,
    // to 1.
    EXPECT_EQ(other->textCursor().position(), 1);
    other->setFocus();
    QTextCursor end = other->textCursor();
    end.movePosition(QTextCursor::End);
    other->setTextCursor(end);
    QTest::keyClicks(other, "!");
    EXPECT_EQ(fixture.editor->toPlainText(), "Afirst line\nsecond line!");

    // Has to be on before the field is hidden and the next edits arrive, as they are the ones it
    // should leave aside.
    other->setDefersWhileHidden(true);
    other->hide();
    QTest::keyClicks(fixture.editor, "B");
    // Two changes are missed while hidden, a typed letter and a whole new value. Showing the field
    // must bring it straight to the latest text and caret.
    fixture.controller.resetValue(TextEditingValue::withCaret("another prompt", 3));
    EXPECT_EQ(other->toPlainText(), "Afirst line\nsecond line!") << "left aside while hidden";
    other->show();
    EXPECT_EQ(other->toPlainText(), "another prompt");
    EXPECT_EQ(other->textCursor().position(), 3);

    // Handed to another controller with the same text, the field keeps its text and follows the new one.
    ComposerTextController same;
    same.setValue(TextEditingValue::withCaret("another prompt", 0));
    other->setController(same);
    // Inserts at 0 without removing anything and puts the caret at 3, behind the new text. The
    // first field is still on the old controller and must not change.
    same.replaceText(0, 0, "my ", TextSelection::collapsed(3));
    EXPECT_EQ(other->toPlainText(), "my another prompt");
    EXPECT_EQ(fixture.editor->toPlainText(), "another prompt");
}

TEST(ComposerTextEditorTest, AReadOnlyEditorIgnoresIndentingAndKeepsTheFocus)
{
    EditorFixture fixture;
    fixture.set("  x", 3);
    fixture.editor->setReadOnly(true);
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Tab, Qt::KeyboardModifiers(Qt::NoModifier)},
                                         std::pair{Qt::Key_Backtab, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        QTest::keyClick(fixture.editor, key, modifiers);
        EXPECT_EQ(fixture.controller.text(), "  x");
        // An ignored Tab must still be consumed by the editor, otherwise the focus would move on
        // to the neighbouring field.
        EXPECT_FALSE(fixture.neighbour->hasFocus());
    }
}

TEST(ComposerTextEditorTest, ControlRightStopsBeforeTrailingBlankLines)
{
    EditorFixture fixture;
    fixture.set("abc\n\n", 1);
    QTest::keyClick(fixture.editor, Qt::Key_Right, Qt::ControlModifier);
    // Offset 3 is the end of "abc", before the first of the two line breaks. The affinity is part
    // of the comparison, so a caret at 3 leaning the other way would fail.
    EXPECT_EQ(fixture.controller.selection(), TextSelection::collapsed(3, TextAffinity::upstream));
    EXPECT_EQ(fixture.editor->textCursor().position(), 3);
}

} // namespace
} // namespace quillory
