/*
 * Looks a text style up in a fixed table and lays its size, weight and letter spacing over a copy
 * of the base font, which keeps its other properties.
 */
#include "presentation/appearance/app_typography.h"

#include <array>

namespace quillory {
namespace {

struct StyleRow {
    AppTextStyle style;
    qreal pixelSize;
    int weight;
    qreal letterSpacing;
};

// The rows must stand in the order of the AppTextStyle values, because font() uses the value as
// the index and does not compare the style field.
constexpr std::array<StyleRow, 9> kStyles{{
    {AppTextStyle::titleLarge, 19, 700, -0.3},
    {AppTextStyle::titleMedium, 15, 700, -0.15},
    {AppTextStyle::titleSmall, 13, 700, -0.05},
    {AppTextStyle::bodyLarge, 14, 400, 0},
    {AppTextStyle::bodyMedium, 13, 400, 0},
    {AppTextStyle::bodySmall, 11.5, 400, 0},
    {AppTextStyle::labelLarge, 11.5, 600, 0},
    {AppTextStyle::labelMedium, 10.5, 600, 0},
    {AppTextStyle::labelSmall, 10, 600, 0.1},
}};

} // namespace

QFont AppTypography::font(AppTextStyle style, const QFont& base, std::optional<int> weight)
{
    const StyleRow& row = kStyles[static_cast<std::size_t>(style)];
    QFont font = base;
    // Pixel sizes are whole numbers in Qt, so 11.5 becomes 12 and 10.5 becomes 11.
    font.setPixelSize(qRound(row.pixelSize));
    font.setWeight(static_cast<QFont::Weight>(weight.value_or(row.weight)));
    font.setLetterSpacing(QFont::AbsoluteSpacing, row.letterSpacing);
    return font;
}

} // namespace quillory
