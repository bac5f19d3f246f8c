/*
 * Places items in one greedy pass, and gets the height by running that same pass and taking the
 * lowest bottom edge, so the two results agree.
 */
#include "presentation/workspace/timeline/wrap_measurement.h"

#include <QPointF>

#include <algorithm>

namespace quillory {

std::vector<QPointF> WrapMeasurement::positions(const std::vector<QSizeF>& sizes, qreal maxWidth, qreal spacing,
                                                qreal runSpacing)
{
    std::vector<QPointF> points;
    points.reserve(sizes.size());
    qreal x = 0;
    qreal y = 0;
    qreal runHeight = 0;
    bool runEmpty = true;
    for (const QSizeF& size : sizes) {
        // The first item of a run is placed even when it is wider than maxWidth, so no run stays
        // empty. With maxWidth 100 and spacing 6, widths 50 and 44 share a run, while 50 and 45 do
        // not.
        if (!runEmpty && x + spacing + size.width() > maxWidth) {
            y += runHeight + runSpacing;
            x = 0;
            runHeight = 0;
            runEmpty = true;
        }
        if (!runEmpty) {
            x += spacing;
        }
        points.emplace_back(x, y);
        x += size.width();
        runHeight = std::max(runHeight, size.height());
        runEmpty = false;
    }
    return points;
}

qreal WrapMeasurement::height(const std::vector<QSizeF>& sizes, qreal maxWidth, qreal spacing, qreal runSpacing)
{
    if (sizes.empty()) {
        return 0;
    }
    const std::vector<QPointF> points = positions(sizes, maxWidth, spacing, runSpacing);
    qreal bottom = 0;
    for (std::size_t index = 0; index < sizes.size(); ++index) {
        bottom = std::max(bottom, points[index].y() + sizes[index].height());
    }
    return bottom;
}

} // namespace quillory
