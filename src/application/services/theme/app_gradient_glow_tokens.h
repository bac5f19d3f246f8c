#pragma once

#include "application/services/theme/app_shadow.h"

#include <QLinearGradient>

namespace quillory {

// A two-stop gradient with a glow under it (badges, accent buttons). Derived from the tokens on
// demand, never stored in a theme.
struct AppGradientGlowTokens {
    QColor start;
    QColor end;
    QColor glow;

    // From `begin` to `end` (points in the painted area's coordinates).
    QLinearGradient linearGradient(const QPointF& begin, const QPointF& finish) const;
    // The top-left to bottom-right gradient of a box.
    QLinearGradient diagonalGradient(const QRectF& box) const
    {
        return linearGradient(box.topLeft(), box.bottomRight());
    }
    AppShadow glowShadow(const QPointF& offset = {0, 4}, qreal blurRadius = 10, qreal spreadRadius = 0) const
    {
        return {glow, offset, blurRadius, spreadRadius};
    }

    bool operator==(const AppGradientGlowTokens&) const = default;
};

} // namespace quillory
