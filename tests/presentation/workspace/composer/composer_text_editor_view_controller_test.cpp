#include "application/services/editor/composer_text_controller.h"
#include "presentation/workspace/composer/composer_text_editor.h"
#include "presentation/workspace/composer/composer_text_editor_view_controller.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quillory {
namespace {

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
        editor->resize(320, 160);
        view.attach(editor.get());
    }

    void show()
    {
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    }

    // The offset is on screen: its caret lies inside the editable rectangle.
    bool isRevealed(int offset) const
    {
        const std::optional<QRect> caret = view.globalCaretRectForPosition(offset);
        const std::optional<QRect> editable = view.editableGlobalRect();
        return caret && editable && editable->contains(caret->center());
    }

    ComposerTextController controller;
    std::unique_ptr<ComposerTextEditor> editor;
    ComposerTextEditorViewController view;
};

TEST(ComposerTextEditorViewControllerTest, CaretRectanglesAndTextPositionsMapOntoEachOther)
{
    const QString text = QStringLiteral("first line\nsecond\n\nfourth line here");
    Attached attached(text);
    attached.show();

    const std::optional<QRect> editable = attached.view.editableGlobalRect();
    ASSERT_TRUE(editable.has_value());
    QWidget* viewport = attached.editor->viewport();
    EXPECT_EQ(*editable, QRect(viewport->mapToGlobal(QPoint(0, 0)), viewport->size()));

    struct Case {
        const char* name;
        int offset;
    };
    for (const Case c : {Case{"text start", 0}, Case{"inside the first line", 5}, Case{"end of the first line", 10},
                         Case{"start of the second line", 11}, Case{"the empty third line", 18},
                         Case{"inside the last line", 25}, Case{"text end", int(text.size())}}) {
        SCOPED_TRACE(c.name);
        const std::optional<QRect> caret = attached.view.globalCaretRectForPosition(c.offset);
        ASSERT_TRUE(caret.has_value());
        EXPECT_TRUE(editable->contains(caret->topLeft()));
        // The point just right of the caret's middle is in front of the same character.
        const QPoint probe(caret->left() + 1, caret->center().y());
        EXPECT_EQ(attached.view.textPositionForGlobalOffset(probe), c.offset);
    }

    // Lines go down the screen; offsets past either end stand at the ends.
    EXPECT_LT(attached.view.globalCaretRectForPosition(0)->top(), attached.view.globalCaretRectForPosition(11)->top());
    EXPECT_EQ(attached.view.globalCaretRectForPosition(-4), attached.view.globalCaretRectForPosition(0));
    EXPECT_EQ(attached.view.globalCaretRectForPosition(500),
              attached.view.globalCaretRectForPosition(int(text.size())));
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

    attached.editor->hide();
    EXPECT_FALSE(attached.view.globalCaretRectForPosition(0).has_value());
    attached.editor->show();

    attached.editor.reset();
    EXPECT_EQ(attached.view.editor(), nullptr);
    EXPECT_FALSE(attached.view.globalCaretRectForPosition(0).has_value());
    EXPECT_FALSE(attached.view.textPositionForGlobalOffset(QPoint(10, 10)).has_value());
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
            attached.editor->verticalScrollBar()->setValue(c.offset == 0 ? 100 : 0);
            QCoreApplication::processEvents();
            ASSERT_FALSE(attached.isRevealed(c.offset));
        }
        attached.view.revealRange(TextRange{c.offset, c.offset + 4});
        if (c.beforeShown) {
            attached.show();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return attached.isRevealed(c.offset); }, 1000));
    }
}

} // namespace
} // namespace quillory
