/*
 * Checks that an editor session takes over the dialog id and the text of the composer on screen,
 * and that its own composer signals a change only when the text or the selection differs.
 */
#include "application/notepad/notepad_editor_session.h"

#include "application/services/editor/composer_text_controller.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(NotepadEditorSessionTest, KeepsTheTasksValueAndAnnouncesOnlyChanges)
{
    NotepadEditorSession session(QStringLiteral("task"), QStringLiteral("p1"),
                                 TextEditingValue::withCaret(QStringLiteral("draft"), 5));
    EXPECT_EQ(session.composerController().text(), QStringLiteral("draft"));
    EXPECT_TRUE(session.dialogItems().empty());
    QSignalSpy changed(&session.composerController(), &ComposerTextController::changed);
    // The composer of the task on screen, which the session keeps up with.
    ComposerTextController composer;
    // The return type is spelled out because a deduced one would be a value, and the controller,
    // being a QObject, cannot be copied.
    const auto composerHolds = [&composer](const TextEditingValue& value) -> const ComposerTextController& {
        composer.setValue(value);
        return composer;
    };

    session.updateEditorState(QStringLiteral("p2"),
                              composerHolds(TextEditingValue::withCaret(QStringLiteral("draft"), 5)));
    EXPECT_EQ(session.dialogId(), QStringLiteral("p2"));
    EXPECT_EQ(changed.count(), 0) << "an equal value is not announced";

    session.updateEditorState(QStringLiteral("p2"),
                              composerHolds(TextEditingValue::withCaret(QStringLiteral("draft"), 2)));
    EXPECT_EQ(changed.count(), 1) << "a moved selection is a change";
    // Passing no dialog clears the stored id. The count rises for the new text, not for the id.
    session.updateEditorState(std::nullopt, composerHolds(TextEditingValue::withCaret(QStringLiteral("other"), 0)));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(session.dialogId().has_value());

    DialogListItem item;
    item.dialog.id = QStringLiteral("p1");
    // Dialog items are kept apart from the text, so replacing them announces nothing.
    session.updateDialogItems({item});
    EXPECT_EQ(changed.count(), 2);
    ASSERT_EQ(session.dialogItems().size(), 1);
}

} // namespace
} // namespace quillory
