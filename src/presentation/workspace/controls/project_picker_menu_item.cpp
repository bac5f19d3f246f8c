/*
 * Paints one project menu entry from its own copy of the entry: a symbol slot on the left, then
 * the label. It handles no input itself; the surrounding menu does that and reports the choice.
 * Colours are read from the theme at each paint, so none are stored here.
 */
#include "presentation/workspace/controls/project_picker_menu_item.h"

#include "application/services/theme/app_theme_data.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_glyph_painter.h"
#include "presentation/appearance/app_typography.h"
#include "presentation/shared/accessibility/accessible_traits.h"
#include "presentation/workspace/controls/quick_action_symbols.h"

#include <QPainter>

namespace quillory {

ProjectPickerMenuItem::ProjectPickerMenuItem(ProjectPickerMenuEntry entry, QWidget* parent)
    : QWidget(parent)
    , entry_(std::move(entry))
{
    // The parameter has been moved from by now, so the body reads the member.
    setAccessibleName(entry_.text());
    // The chosen scope's check mark, as a screen reader hears it; the menu marks the other
    // entries of the choice as not chosen.
    if (entry_.isSelected) {
        AccessibleTraits::setChecked(*this, true);
    }
    // Mouse events pass through to the widget behind, which would otherwise get no clicks on the
    // row.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize ProjectPickerMenuItem::sizeHint() const
{
    return {200, 36};
}

void ProjectPickerMenuItem::paintEvent(QPaintEvent*)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred vertically: in a row 36 high the slot starts at 11. It ends at x 14, which leaves 10
    // before the text.
    const QRectF slot(0, (height() - 14) / 2.0, 14, 14);
    // The plus is tested first, so an entry that creates a project never shows a check mark.
    if (entry_.kind == ProjectPickerMenuEntry::Kind::createProject) {
        QuickActionSymbols::add(painter, slot, theme.scheme.primary);
    } else if (entry_.isSelected) {
        AppGlyphPainter::paint(painter, AppGlyph::check, slot, theme.scheme.primary);
    }
    QFont font = AppTypography::font(AppTextStyle::bodySmall, this->font(), entry_.isSelected ? 700 : 600);
    painter.setFont(font);
    painter.setPen(entry_.isSelected ? theme.scheme.primary : theme.scheme.onSurface);
    const QRectF text(24, 0, width() - 24, height());
    // The text is shortened with the metrics of the font it is drawn in; those of another weight
    // could cut it too early or let it overrun.
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font).elidedText(entry_.text(), Qt::ElideRight, int(text.width())));
}

} // namespace quillory
