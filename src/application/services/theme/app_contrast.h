#pragma once

#include <QColor>

namespace quillory {

// Contrast of text against what lies behind it, by the WCAG 2 formula: relative luminances of the
// two colours, (lighter + 0.05) / (darker + 0.05), from 1 (same colour) to 21 (black on white).
// Translucent colours are first laid over what they sit on, as the screen shows them.
class AppContrast {
public:
    AppContrast() = delete;

    // Body text needs this much against its own background; large text, the priority digits and
    // icons need `largeTextMinimum`.
    static constexpr double textMinimum = 4.5;
    static constexpr double largeTextMinimum = 3.0;

    static double relativeLuminance(const QColor& opaque);
    // `foreground` over `background`; a translucent background is laid over `backdrop` first.
    static double ratio(const QColor& foreground, const QColor& background, const QColor& backdrop = Qt::white);
    // The colour itself when it reaches `minimum` against `background`; otherwise the nearest colour
    // on its way towards black (on a light background) or white (on a dark one) that does.
    static QColor readable(const QColor& color, const QColor& background, double minimum);
};

} // namespace quillory
