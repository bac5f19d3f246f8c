/*
 * Validates, compares and clamps window rectangles for the placement code. Clamping first drops
 * the work areas without a usable rectangle, then picks one target area, and last cuts the
 * window's size to it and shifts the window inside.
 */
#include "application/services/window_placement/window_bounds.h"

#include <algorithm>
#include <cmath>

namespace quillory {
namespace {

double overlapArea(const QRectF& a, const QRectF& b)
{
    // Negative extents are cut to 0, because two rectangles that are apart on both axes would
    // otherwise give the product of two negative numbers, a positive area.
    const double width = std::max(0.0, std::min(a.right(), b.right()) - std::max(a.left(), b.left()));
    const double height = std::max(0.0, std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()));
    return width * height;
}

// The list must not be empty, which the caller checks, and the result refers to an element of it.
const WindowWorkArea& selectTargetWorkArea(const QRectF& bounds, const std::vector<WindowWorkArea>& areas)
{
    const WindowWorkArea* best = &areas.front();
    double bestOverlap = 0;
    for (const auto& area : areas) {
        const double overlap = overlapArea(bounds, area.rect);
        // Starting from 0 with a strict comparison, an area that the window does not touch is
        // never picked here, so bestOverlap stays 0 for a window that lies on no display.
        if (overlap > bestOverlap) {
            best = &area;
            bestOverlap = overlap;
        }
    }
    if (bestOverlap > 0) {
        return *best;
    }
    const auto primary = std::find_if(areas.begin(), areas.end(), [](const auto& area) { return area.isPrimary; });
    return primary == areas.end() ? areas.front() : *primary;
}

} // namespace

bool isValidWindowBounds(const QRectF& bounds)
{
    return std::isfinite(bounds.left()) && std::isfinite(bounds.top()) && std::isfinite(bounds.width()) &&
           std::isfinite(bounds.height()) && bounds.width() > 0 && bounds.height() > 0;
}

QRectF clampWindowBoundsToVisibleWorkArea(const QRectF& bounds, const std::vector<WindowWorkArea>& workAreas)
{
    if (!isValidWindowBounds(bounds)) {
        return bounds;
    }
    std::vector<WindowWorkArea> usable;
    std::copy_if(workAreas.begin(), workAreas.end(), std::back_inserter(usable),
                 [](const auto& area) { return isValidWindowBounds(area.rect); });
    if (usable.empty()) {
        return bounds;
    }
    const QRectF target = selectTargetWorkArea(bounds, usable).rect;
    // The size is cut before the position is computed, since std::clamp needs an upper limit that
    // is not below the lower one. On an area from 0 to 1920, a window 800 wide at left 1500 may
    // start at 1120 at most and moves there; one 2000 wide is cut to 1920 and starts at 0.
    const double width = std::min(bounds.width(), target.width());
    const double height = std::min(bounds.height(), target.height());
    const double left = std::clamp(bounds.left(), target.left(), target.right() - width);
    const double top = std::clamp(bounds.top(), target.top(), target.bottom() - height);
    return {left, top, width, height};
}

// Lefts of 100.0 and 100.4 count as the same, 100.0 and 100.5 do not. The coordinator relies on
// this to leave out a setBounds() that would hardly move the window.
bool sameWindowBounds(const QRectF& a, const QRectF& b)
{
    return std::fabs(a.left() - b.left()) < 0.5 && std::fabs(a.top() - b.top()) < 0.5 &&
           std::fabs(a.width() - b.width()) < 0.5 && std::fabs(a.height() - b.height()) < 0.5;
}

} // namespace quillory
