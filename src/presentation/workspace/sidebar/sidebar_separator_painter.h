#pragma once

#include "presentation/workspace/sidebar/sidebar_colors.h"

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace quillory {

// The group separators of the sidebar's lists (status, priority, finished day), drawn the same
// in the task list and in the search results. `rect` is the separator's own box, without the
// space around it; `font` is the list's small label font, from which the labels take their size.
class SidebarSeparatorPainter {
public:
    SidebarSeparatorPainter() = delete;

    static void paintStatus(QPainter& painter, const QRectF& rect, const SidebarColors& colors, const QFont& font,
                            const QString& status, int count, bool collapsed);
    static void paintPriority(QPainter& painter, const QRectF& rect, const SidebarColors& colors, const QFont& font,
                              qint64 priority);
    static void paintDoneDay(QPainter& painter, const QRectF& rect, const SidebarColors& colors, const QFont& font,
                             const QString& label, bool collapsed);
    // The open (down) or collapsed (right) chevron.
    static void paintChevron(QPainter& painter, const QRectF& box, bool collapsed, const QColor& color);
    // A pin, drawn in `color` within `box`.
    static void paintPin(QPainter& painter, const QRectF& box, const QColor& color);
};

} // namespace quillory
