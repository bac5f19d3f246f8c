/*
 * Keeps the selected, active-filter and hover flags of a symbol button and turns them into
 * colours. It has no paintEvent of its own: a derived class calls paintSurface first and passes
 * the colour it returns to paintSymbol, so the symbol matches the surface beneath it. Changes to
 * the flags or the symbol ask for a repaint.
 */
#include "presentation/widgets/symbol_button.h"

#include "application/services/theme/app_theme_data.h"
#include "presentation/appearance/app_appearance.h"

#include <QPainter>

namespace quillory {

SymbolButton::SymbolButton(SymbolPainter symbol, QWidget* parent)
    : QAbstractButton(parent)
    , symbol_(std::move(symbol))
{
    setCursor(Qt::PointingHandCursor);
}

void SymbolButton::setSymbol(SymbolPainter symbol)
{
    symbol_ = std::move(symbol);
    update();
}

void SymbolButton::setSelected(bool selected)
{
    if (selected != selected_) {
        selected_ = selected;
        update();
    }
}

void SymbolButton::setUsesActiveFilterColors(bool uses)
{
    if (uses != activeFilter_) {
        activeFilter_ = uses;
        update();
    }
}

void SymbolButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SymbolButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// Leaves its pen and brush set on the painter, and they differ with focus, so a symbol painter
// should set its own.
QColor SymbolButton::paintSurface(QPainter& painter) const
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    QColor background = theme.baseSurfaceColor();
    QColor border = theme.scheme.outlineVariant;
    QColor foreground = theme.scheme.onSurfaceVariant;
    // The order decides: selection wins over hover, and the active-filter flag has no effect until
    // the button is selected.
    if (selected_ && activeFilter_) {
        background = theme.tokens.activeFilterBackground;
        border = theme.tokens.activeFilterBorder;
        foreground = theme.tokens.activeFilterForeground;
    } else if (selected_) {
        background = theme.tokens.strongSelectionSurface;
        border = theme.scheme.primary;
        foreground = theme.scheme.primary;
    } else if (hovered_) {
        background = theme.tokens.subtleSelectionSurface;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(border, 1));
    painter.setBrush(background);
    painter.drawRoundedRect(box, 10, 10);
    if (hasFocus()) {
        painter.setPen(QPen(theme.scheme.primary, 1.5));
        painter.setBrush(Qt::NoBrush);
        // The ring lies 1 px inside the border, and its radius is 1 less (9 for 10), so the two
        // curves run parallel.
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 9, 9);
    }
    return foreground;
}

void SymbolButton::paintSymbol(QPainter& painter, const QRectF& box, const QColor& color) const
{
    // Calling an empty std::function would throw, so a button without a symbol draws just its
    // surface.
    if (symbol_) {
        symbol_(painter, box, color);
    }
}

} // namespace quillory
