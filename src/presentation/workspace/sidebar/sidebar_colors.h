#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

namespace quillory {

// Every colour the task list paints, taken from the palette in one place so that the theme's
// tokens can replace them here alone.
struct SidebarColors {
    QColor surface;
    QColor selectedSurface;
    QColor outline;
    QColor selectedOutline;
    QColor text;
    QColor hintText;
    QColor primary;
    QColor badgeSurface;
    QColor chipSurface;
    QColor chipOutline;
    QColor chipText;

    static SidebarColors fromPalette(const QPalette& palette);

    // The tile's surface and outline at a visual level from 0 (resting) to 1 (selected).
    QColor surfaceAt(qreal level) const;
    QColor outlineAt(qreal level) const;

    static QColor statusAccent(const QString& status);
    static QColor priorityAccent(qint64 priority);
    // The priority's accent as the digits on `background` draw it: darkened on light surfaces and
    // lightened on dark ones as far as 3:1 contrast needs.
    static QColor priorityDigit(qint64 priority, const QColor& background);
    // `base` moved toward `tint` by `amount` (0 to 1).
    static QColor blend(const QColor& base, const QColor& tint, qreal amount);
};

} // namespace quillory
