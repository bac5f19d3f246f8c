/*
 * Checks the link between a composer text editor and the view controller through which others ask
 * where its text stands on screen. The view controller reports the editable area and the rows of
 * the lines in global coordinates, answers nothing without a visible editor, and scrolls a range
 * into view on request. Attached wires a text controller, an editor and a view controller together
 * but leaves the editor hidden, because one case asks for a scroll before it is shown.
 */
#include "application/services/editor/composer_text_controller.h"
#include "presentation/workspace/composer/composer_text_editor.h"
#include "presentation/workspace/composer/composer_text_editor_view_controller.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quillory {
namespace {

// Every line ends with a break, so the text has one more, empty line at its end.
QString numberedLines(int count)
{
    QString text;
    for (int line = 0; line < count; ++line) {
        text += QStringLiteral("line %1\n").arg(line);
    }
    return text;
}

// An editor over its own controller, attached to a view controller, not yet shown.
struct Attached {
    explicit Attached(const QString& text)
        : editor(std::make_unique<ComposerTextEditor>(controller))
    {
        controller.setValue(TextEditingValue::withCaret(text, 0));
        // Small on purpose: 300 lines cannot fit into 160 pixels, so a far line has to be scrolled
        // to.
        editor->resize(320, 160);
        view.attach(editor.get());
    }

    void show()
    {
        editor->show();
        // Positions on screen are dependable only once the window system has exposed the window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    }

    // The editor's caret rectangle in front of `offset`, in global coordinates.
    QRect globalCaretRect(int offset) const
    {
        QTextCursor cursor(editor->document());
        cursor.setPosition(offset);
        // cursorRect answers in viewport coordinates, so the viewport's global origin is added.
        return editor->cursorRect(cursor).translated(editor->viewport()->mapToGlobal(QPoint(0, 0)));
    }

    // The offset is on screen: its caret lies inside the editable rectangle.
    bool isRevealed(int offset) const
    {
        const std::optional<QRect> editable = view.editableGlobalRect();
        // Only the caret's centre has to be inside, so a caret slightly cut off at the edge still
        // counts as revealed.
        return editable && editable->contains(globalCaretRect(offset).center());
    }

    // The editor is built on the controller and must therefore come after it.
    ComposerTextController controller;
    std::unique_ptr<ComposerTextEditor> editor;
    ComposerTextEditorViewController view;
};

TEST(ComposerTextEditorViewControllerTest, TheTextAndItsLinesStandWhereTheEditorShowsThem)
{
    const QString text = QStringLiteral("first line\nsecond\n\nfourth line here");
    Attached attached(text);
    // Away from the screen's corner, so that global and local coordinates differ.
    attached.editor->move(120, 240);
    attached.show();

    const std::optional<QRect> editable = attached.view.editableGlobalRect();
    ASSERT_TRUE(editable.has_value());
    QWidget* viewport = attached.editor->viewport();
    EXPECT_EQ(*editable, QRect(viewport->mapToGlobal(QPoint(0, 0)), viewport->size()));

    // Each line's first row stands on the screen where the editor shows the line's start, and the
    // lines go down the screen.
    const std::optional<std::vector<ComposerTextEditor::LineRow>> rows = attached.view.globalLineRowsAroundView();
    ASSERT_TRUE(rows.has_value());
    struct Case {
        const char* name;
        int offset;
    };
    // The offsets follow from the text: "first line" and its break take 11 characters, "second"
    // and its break 7 more, which gives 18, and the empty line's break makes 19.
    const Case lineStarts[] = {Case{"the first line", 0}, Case{"the second line", 11}, Case{"the empty third line", 18},
                               Case{"the last line", 19}};
    ASSERT_EQ(rows->size(), std::size(lineStarts));
    for (std::size_t line = 0; line < rows->size(); ++line) {
        const Case& c = lineStarts[line];
        SCOPED_TRACE(c.name);
        const ComposerTextEditor::LineRow& row = (*rows)[line];
        const QRect caret = attached.globalCaretRect(c.offset);
        EXPECT_EQ(row.lineIndex, int(line));
        EXPECT_TRUE(editable->contains(caret.topLeft()));
        EXPECT_NEAR(row.top, caret.top(), 1.0);
        // The window was moved to y = 240 and is only 160 high, so a row given in local
        // coordinates would fail here.
        EXPECT_GE(row.top, 240);
        if (line > 0) {
            EXPECT_LT((*rows)[line - 1].top, row.top);
        }
    }
}

TEST(ComposerTextEditorViewControllerTest, WithoutAnEditorOnScreenItAnswersNothingAndDropsReveals)
{
    Attached attached(numberedLines(3));
    attached.show();
    ASSERT_TRUE(attached.view.editableGlobalRect().has_value());

    // Another editor letting go does not detach this one.
    ComposerTextController otherController;
    ComposerTextEditor other(otherController);
    attached.view.detach(&other);
    EXPECT_EQ(attached.view.editor(), attached.editor.get());

    // Hiding keeps the editor attached but silences both questions.
    attached.editor->hide();
    EXPECT_FALSE(attached.view.editableGlobalRect().has_value());
    EXPECT_FALSE(attached.view.globalLineRowsAroundView().has_value());
    attached.editor->show();

    // Destroyed without a detach call from the test: the view controller must forget the editor by
    // itself, and the reveal below must then do nothing.
    attached.editor.reset();
    EXPECT_EQ(attached.view.editor(), nullptr);
    EXPECT_FALSE(attached.view.globalLineRowsAroundView().has_value());
    EXPECT_FALSE(attached.view.editableGlobalRect().has_value());
    attached.view.revealRange(TextRange{0, 0});

    ComposerTextEditorViewController unattached;
    EXPECT_FALSE(unattached.editableGlobalRect().has_value());
    unattached.revealRange(TextRange{0, 0});
}

TEST(ComposerTextEditorViewControllerTest, RevealScrollsTheRangeStartIntoViewAlsoWhenAskedBeforeTheEditorShows)
{
    const QString lines = numberedLines(300);
    // One block that wraps over many lines, below many short ones: the scroll bar counts lines.
    const QString wrapped = numberedLines(40) + QStringLiteral("word ").repeated(400) + QStringLiteral("\nend");
    struct Case {
        const char* name;
        QString text;
        // "word " has five characters, so 5 * 300 steps over 300 of the 400 words and lands deep
        // inside the wrapped block.
        int offset;
        bool beforeShown;
    };
    const std::vector<Case> cases = {
        {"a line far down", lines, int(lines.indexOf("line 250")), false},
        {"asked before the editor shows", lines, int(lines.indexOf("line 250")), true},
        {"the middle of a wrapped block", wrapped, int(wrapped.indexOf("word ") + 5 * 300), false},
        {"back to the start", lines, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Attached attached(c.text);
        if (!c.beforeShown) {
            attached.show();
            // Starts away from the target: scrolled down when the start of the text is wanted, at
            // the top otherwise. The assertion below makes sure that the reveal has something to
            // do.
            attached.editor->verticalScrollBar()->setValue(c.offset == 0 ? 100 : 0);
            QCoreApplication::processEvents();
            ASSERT_FALSE(attached.isRevealed(c.offset));
        }
        attached.view.revealRange(TextRange{c.offset, c.offset + 4});
        // Here the request came first, so it has to be kept until the editor is on screen.
        if (c.beforeShown) {
            attached.show();
        }
        // The scrolling may happen in a later turn of the event loop, so it is awaited for up to a
        // second.
        EXPECT_TRUE(QTest::qWaitFor([&] { return attached.isRevealed(c.offset); }, 1000));
    }
}

} // namespace
} // namespace quillory
