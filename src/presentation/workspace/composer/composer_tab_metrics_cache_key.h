#pragma once

#include <QTextCharFormat>

namespace quillory {

// What the measured tab metrics depend on. The composer always lays out left to right with tab
// stops every four columns, so only the style and the text scale tell two keys apart.
struct ComposerTabMetricsCacheKey {
    static constexpr Qt::LayoutDirection kDirection = Qt::LeftToRight;
    static constexpr int kTabWidthColumns = 4;

    QTextCharFormat style;
    // The view's text scale factor; 1 when the view does not scale text.
    double textScale = 1.0;

    bool operator==(const ComposerTabMetricsCacheKey& other) const
    {
        return style == other.style && textScale == other.textScale;
    }
};

} // namespace quillory
