#pragma once

#include "domain/models/conversation_list_order_record.h"

#include <QPixmap>
#include <QPoint>

class QWidget;

namespace quillory {

// The card that follows the pointer while a task of notepad's task bars is dragged: its status dot
// and its title on one line, cut with "...", on a floating card between 120 and 230 pixels wide.
class NotepadTaskDragCard {
public:
    NotepadTaskDragCard() = delete;

    static constexpr int kMinWidth = 120;
    static constexpr int kMaxWidth = 230;
    static constexpr int kHeight = 30;
    // Room around the card for its shadow.
    static constexpr int kMargin = 6;

    // The card in the theme and font of `source`, at its screen's pixel ratio.
    static QPixmap render(const ConversationListOrderRecord& record, const QWidget& source);
    // Where the pointer holds the card: where it grabbed the source (`grab`, in the source's
    // coordinates), kept inside the card.
    static QPoint hotSpot(const QPixmap& card, QPoint grab);
};

} // namespace quillory
