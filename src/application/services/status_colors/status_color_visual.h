#pragma once

#include <QColor>

namespace quillory {

// The colours a view derives from a status's accent: readable text on a pale fill, an outline and
// a glow under highlighted items.
struct StatusColorVisual {
    QColor accent;
    QColor foreground;
    QColor background;
    QColor border;
    QColor shadow;

    static StatusColorVisual fromAccentHex(quint32 accent);

    bool operator==(const StatusColorVisual&) const = default;
};

} // namespace quillory
