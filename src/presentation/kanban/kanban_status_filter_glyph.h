#pragma once

#include "core/conversation_status_filter.h"

#include <QRectF>

class QPainter;
class QWidget;

namespace quillory {

// The symbol in front of the board's "Status" label: with every status selected three
// overlapping dots in the DRAFT, OPEN and DONE colours (OPEN in the middle and a little larger);
// otherwise the sidebar's funnel with its dot, in the active-filter colours.
class KanbanStatusFilterGlyph {
public:
    KanbanStatusFilterGlyph() = delete;

    // `size` is the glyph's nominal size, as the sidebar's glyph takes it.
    static void paint(QPainter& painter, const QRectF& box, qreal size, const ConversationStatusFilter& filter,
                      const QWidget* widget);
};

} // namespace quillory
