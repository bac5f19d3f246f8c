#include "application/services/editor/composer_text_controller.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(ComposerTextControllerTest, SettingTheSameHighlightsTwiceNotifiesOnce)
{
    ComposerTextController controller;
    QSignalSpy changed(&controller, &ComposerTextController::changed);

    controller.setSearchHighlights({{0, 1}}, 0, {false}, true);
    controller.setSearchHighlights({{0, 1}}, 0, {false}, true);
    EXPECT_EQ(changed.count(), 1);

    // Held without notifying when asked not to.
    controller.setSearchHighlights({{0, 1}}, std::nullopt, {false}, false);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(controller.activeHighlightIndex(), std::nullopt);

    controller.setSearchHighlights({{0, 1}}, std::nullopt, {true}, true);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(controller.highlightModifiedFlags(), QList<bool>{true});
}

TEST(ComposerTextControllerTest, MoveCaretClampsAndNotifiesOnlyWhenTheSelectionMoves)
{
    ComposerTextController controller;
    controller.setValue(TextEditingValue::withCaret(QStringLiteral("abc"), 1));
    QSignalSpy changed(&controller, &ComposerTextController::changed);

    controller.moveCaretTo(1);
    EXPECT_EQ(changed.count(), 0);

    controller.moveCaretTo(99);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(controller.selection(), TextSelection::collapsed(3));

    controller.moveCaretTo(-4);
    EXPECT_EQ(controller.selection(), TextSelection::collapsed(0));

    controller.setValue(controller.value());
    EXPECT_EQ(changed.count(), 2);
}

} // namespace
} // namespace quillory
