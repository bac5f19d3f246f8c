/*
 * Measures the contrast of two colours as they appear once translucency is resolved, and shifts a
 * colour towards black or white until it reads. ratio flattens its inputs from the bottom up
 * before comparing luminances, and readable calls it repeatedly as the test of a binary search.
 */
#include "application/services/theme/app_contrast.h"

#include "application/services/theme/app_color_math.h"

#include <algorithm>
#include <cmath>

namespace quillory {
namespace {

double linear(double channel)
{
    // Undoes the sRGB transfer curve for a channel in 0..1; luminance weights apply to linear
    // light only.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

QColor opaqueOver(const QColor& color, const QColor& below)
{
    QColor result = AppColorMath::compositeOver(color, below);
    result.setAlpha(255);
    return result;
}

} // namespace

double AppContrast::relativeLuminance(const QColor& opaque)
{
    const QColor rgb = opaque.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double AppContrast::ratio(const QColor& foreground, const QColor& background, const QColor& backdrop)
{
    // Black lies under the backdrop so that even a translucent backdrop ends up opaque.
    const QColor behind = opaqueOver(background, opaqueOver(backdrop, Qt::black));
    const double front = relativeLuminance(opaqueOver(foreground, behind));
    const double back = relativeLuminance(behind);
    return (std::max(front, back) + 0.05) / (std::min(front, back) + 0.05);
}

QColor AppContrast::readable(const QColor& color, const QColor& background, double minimum)
{
    if (ratio(color, background) >= minimum) {
        return color;
    }
    const QColor opaqueBackground = opaqueOver(background, Qt::white);
    // Black and white contrast about equally with a luminance near 0.18: 0.23 / 0.05 = 4.6 against
    // 1.05 / 0.23 = 4.57. Choosing the better side therefore keeps textMinimum reachable on any
    // background.
    const QColor target = relativeLuminance(opaqueBackground) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
    // A few halvings find the least change that reads; the end point always does, or is the best
    // there is.
    double low = 0.0;
    double high = 1.0;
    for (int step = 0; step < 12; ++step) {
        const double middle = (low + high) / 2;
        if (ratio(AppColorMath::lerp(color, target, middle), opaqueBackground) >= minimum) {
            high = middle;
        } else {
            low = middle;
        }
    }
    // `high` is either still 1 or a step that passed the test, whereas `low` may fall short, so
    // `high` is the one to return.
    return AppColorMath::lerp(color, target, high);
}

} // namespace quillory
