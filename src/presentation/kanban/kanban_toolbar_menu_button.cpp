#include "presentation/kanban/kanban_toolbar_menu_button.h"

#include "application/services/theme/app_contrast.h"
#include "presentation/workspace/controls/quick_action_symbols.h"
#include "presentation/workspace/sidebar/sidebar_colors.h"

#include <QPainter>

namespace quillory {

KanbanToolbarMenuButton::KanbanToolbarMenuButton(SymbolPainter symbol, QWidget* parent)
    : QAbstractButton(parent)
    , symbol_(std::move(symbol))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void KanbanToolbarMenuButton::setSymbol(SymbolPainter symbol)
{
    symbol_ = std::move(symbol);
    update();
}

void KanbanToolbarMenuButton::setMenuOpen(bool open)
{
    if (open != menuOpen_) {
        menuOpen_ = open;
        update();
    }
}

void KanbanToolbarMenuButton::setHighlighted(bool highlighted)
{
    if (highlighted != highlighted_) {
        highlighted_ = highlighted;
        update();
    }
}

QSize KanbanToolbarMenuButton::sizeHint() const
{
    // Symbol, label, arrow, with room around them.
    return {12 + 16 + 8 + fontMetrics().horizontalAdvance(text()) + 6 + 16 + 12, 36};
}

void KanbanToolbarMenuButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void KanbanToolbarMenuButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void KanbanToolbarMenuButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const SidebarColors colors = SidebarColors::fromPalette(palette());
    QColor surface = highlighted_ ? colors.selectedSurface : colors.surface;
    if (hovered_) {
        surface = SidebarColors::blend(surface, colors.primary, 0.06);
    }
    const QColor foreground =
        highlighted_ ? AppContrast::readable(colors.primary, surface, AppContrast::textMinimum) : colors.text;
    painter.setPen(QPen(highlighted_ ? colors.selectedOutline : colors.outline, hasFocus() ? 2 : 1));
    painter.setBrush(surface);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);

    const QRectF box = rect();
    if (symbol_) {
        symbol_(painter, QRectF(12, box.center().y() - 8, 16, 16), foreground);
    }
    const QRectF arrow(box.right() - 12 - 16, box.center().y() - 8, 16, 16);
    QuickActionSymbols::arrow(painter, arrow, foreground, menuOpen_);
    const QRectF label(12 + 16 + 8, 0, arrow.left() - 6 - (12 + 16 + 8), box.height());
    painter.setPen(foreground);
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, int(label.width())));
}

} // namespace quillory
