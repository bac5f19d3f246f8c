/*
 * Draws one theme entry as a mix of a child widget and direct painting: the swatch paints itself,
 * while the row paints the label and the check mark. Painted text means nothing to a screen
 * reader, so the constructor also sets the name and checked state on the widget. A DropdownRow
 * that wraps this view copies both from it.
 */
#include "presentation/appearance/drawer_theme_menu_item.h"

#include "presentation/shared/accessibility/accessible_traits.h"

#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_glyph_painter.h"
#include "presentation/appearance/app_typography.h"
#include "presentation/appearance/theme_preview_swatch.h"

#include <QPainter>

namespace quillory {
namespace {

constexpr int kSwatchGap = 10;
constexpr int kThemeCheckSize = 16;

} // namespace

DrawerThemeMenuItem::DrawerThemeMenuItem(const QuilloryThemeDefinition& definition, bool selected, QWidget* parent)
    : QWidget(parent)
    , label_(definition.label)
    , selected_(selected)
{
    setAccessibleName(definition.label);
    // The check it draws beside the chosen theme, for a screen reader.
    AccessibleTraits::setChecked(*this, selected);
    auto* swatch = new ThemePreviewSwatch(definition.theme, QSize(34, 20), 5, this);
    swatch->move(0, 0);
}

void DrawerThemeMenuItem::paintEvent(QPaintEvent*)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    if (auto* swatch = findChild<ThemePreviewSwatch*>()) {
        // The row's height is not known in the constructor, so the swatch is centred here: 20 px
        // high in a 40 px row, it sits at y = 10.
        swatch->move(0, (height() - swatch->height()) / 2);
    }
    QPainter painter(this);
    painter.setFont(AppTypography::font(AppTextStyle::labelLarge, font(), selected_ ? 700 : 600));
    painter.setPen(selected_ ? theme.scheme.primary : theme.scheme.onSurface);
    // The 34 repeats the swatch width from the constructor, and the two must change together. In a
    // 236 px wide row the text starts at 44 and gets 236 - 44 - 16 - 8 = 168 px; the check's space
    // is kept free in unselected rows too.
    const int textLeft = 34 + kSwatchGap;
    painter.drawText(QRect(textLeft, 0, width() - textLeft - kThemeCheckSize - 8, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, label_);
    if (selected_) {
        AppGlyphPainter::paint(
            painter, AppGlyph::check,
            QRectF(width() - kThemeCheckSize, (height() - kThemeCheckSize) / 2.0, kThemeCheckSize, kThemeCheckSize),
            theme.scheme.primary);
    }
}

} // namespace quillory
