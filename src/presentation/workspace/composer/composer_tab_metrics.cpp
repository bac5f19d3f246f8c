/*
 * Turns a style and a text scale into the measures of a tab placeholder. The style's font is
 * scaled first and then measured, so line height and baseline come from the scaled font.
 */
#include "presentation/workspace/composer/composer_tab_metrics.h"

#include <QFontMetricsF>

namespace quillory {

namespace {

constexpr double kFallbackFontSize = 14.0;
constexpr double kFallbackSpaceWidthFactor = 0.6;

double styleFontSize(const QTextCharFormat& style)
{
    if (style.hasProperty(QTextFormat::FontPointSize) && style.fontPointSize() > 0) {
        return style.fontPointSize();
    }
    if (style.hasProperty(QTextFormat::FontPixelSize) && style.intProperty(QTextFormat::FontPixelSize) > 0) {
        return style.intProperty(QTextFormat::FontPixelSize);
    }
    return kFallbackFontSize;
}

QFont scaledFont(const QTextCharFormat& style, double textScale)
{
    QFont font = style.font();
    if (textScale == 1.0) {
        return font;
    }
    // A QFont holds either a point size or a pixel size and reports -1 for the other, so whichever
    // is set gets scaled. Pixel sizes are whole numbers: 13 px at a scale of 1.25 is 16.25 and
    // becomes 16.
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * textScale);
    } else if (font.pixelSize() > 0) {
        font.setPixelSize(qRound(font.pixelSize() * textScale));
    }
    return font;
}

} // namespace

ComposerTabMetrics ComposerTabMetrics::resolve(const ComposerTabMetricsCacheKey& key)
{
    const QFontMetricsF metrics(scaledFont(key.style, key.textScale));
    ComposerTabMetrics resolved;
    resolved.tabWidthColumns = ComposerTabMetricsCacheKey::kTabWidthColumns;
    const double spaceWidth = metrics.horizontalAdvance(QLatin1Char(' '));
    // With a style of 20 points the fallback width is 20 * 0.6 = 12.
    resolved.spaceWidth = spaceWidth > 0 ? spaceWidth : styleFontSize(key.style) * kFallbackSpaceWidthFactor;
    resolved.lineHeight = metrics.height();
    resolved.baseline = metrics.ascent();
    return resolved;
}

} // namespace quillory
