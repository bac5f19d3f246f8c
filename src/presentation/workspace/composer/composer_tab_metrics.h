#pragma once

#include "presentation/workspace/composer/composer_tab_metrics_cache_key.h"

namespace quillory {

// The measures a tab placeholder is drawn with, taken from one space in the composer's style.
struct ComposerTabMetrics {
    int tabWidthColumns = ComposerTabMetricsCacheKey::kTabWidthColumns;
    // Logical pixels.
    double spaceWidth = 0;
    double lineHeight = 0;
    // Distance from the top of a line to the alphabetic baseline.
    double baseline = 0;

    // Lays out a single space in the key's style and scale. A font that gives a space no
    // positive width falls back to 0.6 of its size (14 when the style names none).
    static ComposerTabMetrics resolve(const ComposerTabMetricsCacheKey& key);

    bool operator==(const ComposerTabMetrics&) const = default;
};

} // namespace quillory
