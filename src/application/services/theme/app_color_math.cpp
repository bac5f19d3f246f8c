/*
 * Blends and re-alphas colours on 8-bit channels, doing the arithmetic in floating point and
 * passing the results through one rounding and clamping helper. Results are built as RGB colours
 * with straight alpha, so they can be fed back into these functions.
 */
#include "application/services/theme/app_color_math.h"

#include <algorithm>
#include <cmath>

namespace quillory {
namespace {

int channel(qreal value)
{
    return std::clamp(static_cast<int>(std::lround(value)), 0, 255);
}

} // namespace

QColor AppColorMath::lerp(const QColor& a, const QColor& b, qreal t)
{
    return QColor(channel(lerp(a.red(), b.red(), t)), channel(lerp(a.green(), b.green(), t)),
                  channel(lerp(a.blue(), b.blue(), t)), channel(lerp(a.alpha(), b.alpha(), t)));
}

QColor AppColorMath::withOpacity(const QColor& color, qreal opacity)
{
    return withAlpha(color, channel(std::clamp(opacity, 0.0, 1.0) * 255.0));
}

QColor AppColorMath::withAlpha(const QColor& color, int alpha)
{
    // Converting first gives an RGB result even when the input was specified as HSV or another
    // model.
    QColor result = color.toRgb();
    result.setAlpha(std::clamp(alpha, 0, 255));
    return result;
}

QColor AppColorMath::compositeOver(const QColor& top, const QColor& bottom)
{
    const qreal topAlpha = top.alphaF();
    const qreal bottomAlpha = bottom.alphaF();
    const qreal alpha = topAlpha + bottomAlpha * (1.0 - topAlpha);
    // Both inputs are fully transparent here; mix would divide by zero.
    if (alpha <= 0.0) {
        return QColor(0, 0, 0, 0);
    }
    // Weights each channel by its visible share, then divides by the combined alpha to return to
    // straight colour. White at alpha 0.5 over opaque black gives (255 * 0.5 + 0) / 1, rounded to
    // 128.
    const auto mix = [&](int front, int back) {
        return channel((front * topAlpha + back * bottomAlpha * (1.0 - topAlpha)) / alpha);
    };
    return QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()), mix(top.blue(), bottom.blue()),
                  channel(alpha * 255.0));
}

} // namespace quillory
