/*
 * Scans the first image against the same positions in the second and keeps the running maximum
 * over the four channels.
 */
#include "support/image_channel_difference.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace quillory::testing {

int largestChannelDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    // Only the size of a bounds the loops, so b must be at least as large.
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // Pixels (10, 20, 30, 255) and (12, 20, 25, 255) give 2, 0, 5 and 0, so 5 counts.
            for (const int channel : {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                      std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))}) {
                largest = std::max(largest, channel);
            }
        }
    }
    return largest;
}

} // namespace quillory::testing
