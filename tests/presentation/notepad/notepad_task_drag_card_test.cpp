#include "presentation/notepad/notepad_task_drag_card.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// The dragged task's card is as wide as its title needs, between 120 and 230 pixels (with room for
// its shadow around it), and the pointer holds it where it grabbed the task, inside the card.
TEST(NotepadTaskDragCardTest, TheCardFitsItsTitleWithinItsBoundsAndIsHeldWhereTheTaskWasGrabbed)
{
    QWidget source;
    struct Case {
        QString title;
        int minWidth;
        int maxWidth;
    };
    const Case cases[] = {
        {QStringLiteral("A"), NotepadTaskDragCard::kMinWidth, NotepadTaskDragCard::kMinWidth},
        {QStringLiteral("A title long enough to need more than the card's narrowest width"),
         NotepadTaskDragCard::kMaxWidth, NotepadTaskDragCard::kMaxWidth},
        {QStringLiteral("Release checklist"), NotepadTaskDragCard::kMinWidth, NotepadTaskDragCard::kMaxWidth},
    };
    for (const Case& c : cases) {
        ConversationListOrderRecord record;
        record.id = QStringLiteral("task");
        record.status = QStringLiteral("OPEN");
        record.derivedTitle = c.title;
        const QPixmap card = NotepadTaskDragCard::render(record, source);
        const QSize size = card.deviceIndependentSize().toSize();
        const int width = size.width() - 2 * NotepadTaskDragCard::kMargin;
        EXPECT_GE(width, c.minWidth) << c.title.toStdString();
        EXPECT_LE(width, c.maxWidth) << c.title.toStdString();
        EXPECT_EQ(size.height(), NotepadTaskDragCard::kHeight + 2 * NotepadTaskDragCard::kMargin);
        EXPECT_EQ(NotepadTaskDragCard::hotSpot(card, QPoint(10, 8)), QPoint(16, 14));
        const QPoint far = NotepadTaskDragCard::hotSpot(card, QPoint(900, 900));
        EXPECT_LT(far.x(), size.width() - NotepadTaskDragCard::kMargin);
        EXPECT_LT(far.y(), size.height() - NotepadTaskDragCard::kMargin);
    }
}

} // namespace
} // namespace quillory
