#pragma once

class QImage;

namespace quillory::testing {

// The largest difference of one colour channel (alpha included) between two images of one size,
// pixel by pixel: 0 for the same pixels, a few units where only a blend rounded otherwise.
int largestChannelDifference(const QImage& a, const QImage& b);

} // namespace quillory::testing
