/*
 * Builds a gradient with `start` at the first point and `end` at the second; the parameter is
 * called `finish` so that it doesn't hide the member `end`.
 */
#include "application/services/theme/app_gradient_glow_tokens.h"

namespace quillory {

QLinearGradient AppGradientGlowTokens::linearGradient(const QPointF& begin, const QPointF& finish) const
{
    QLinearGradient gradient(begin, finish);
    gradient.setColorAt(0, start);
    gradient.setColorAt(1, end);
    return gradient;
}

} // namespace quillory
