#pragma once

#include "presentation/appearance/app_glyph.h"

#include <QColor>
#include <QRectF>

class QPainter;

namespace quillory {

// Draws a glyph centred in a box, in one colour, at the box's size.
class AppGlyphPainter {
public:
    AppGlyphPainter() = delete;

    static void paint(QPainter& painter, AppGlyph glyph, const QRectF& box, const QColor& color);
};

} // namespace quillory
