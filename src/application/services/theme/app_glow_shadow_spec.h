#pragma once

#include "application/services/theme/app_shadow.h"

namespace quillory {

// A shadow whose colour is given later (the scheme's primary colour): only its opacity and shape.
struct AppGlowShadowSpec {
    qreal opacity = 0;
    qreal blurRadius = 0;
    qreal spreadRadius = 0;
    QPointF offset;

    // A shadow of `color` at this glow's own opacity, with its blur, spread and offset.
    AppShadow resolve(const QColor& color) const;
    AppGlowShadowSpec lerp(const AppGlowShadowSpec& other, qreal t) const;

    bool operator==(const AppGlowShadowSpec&) const = default;
};

} // namespace quillory
