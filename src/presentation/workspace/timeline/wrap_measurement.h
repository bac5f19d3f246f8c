#pragma once

#include <QPointF>
#include <QSizeF>

#include <vector>

namespace quillory {

// The height of items laid out left to right and wrapped onto a new run when the next one would
// pass the width, as a flow of badges or tiles lays them out: 0 for no items.
class WrapMeasurement {
public:
    WrapMeasurement() = delete;

    static constexpr qreal kSpacing = 6;
    static constexpr qreal kRunSpacing = 6;

    static qreal height(const std::vector<QSizeF>& sizes, qreal maxWidth, qreal spacing = kSpacing,
                        qreal runSpacing = kRunSpacing);
    // Where each item goes, in the same layout, from (0, 0).
    static std::vector<QPointF> positions(const std::vector<QSizeF>& sizes, qreal maxWidth, qreal spacing = kSpacing,
                                          qreal runSpacing = kRunSpacing);
};

} // namespace quillory
