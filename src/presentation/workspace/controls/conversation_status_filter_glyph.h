#pragma once

#include "core/conversation_status_filter.h"

#include <QColor>
#include <QRectF>

#include <vector>

class QPainter;
class QWidget;

namespace quillory {

// The symbol that summarises a status filter: with every status selected a ring of five arcs in
// the user's status colours; otherwise a funnel with a dot, in the active-filter colours.
class ConversationStatusFilterGlyph {
public:
    ConversationStatusFilterGlyph() = delete;

    // `size` is the glyph's nominal size (12 in the quick-action row); its box is 1.4 times that.
    static void paint(QPainter& painter, const QRectF& box, qreal size, const ConversationStatusFilter& filter,
                      const QWidget* widget);
    // The ring alone: arc i in colours[i], starting at the top and going clockwise, with gaps.
    static void paintRing(QPainter& painter, const QRectF& box, const std::vector<QColor>& colors);
};

} // namespace quillory
